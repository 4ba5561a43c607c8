import { renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useNearVisible } from './useNearVisible';

// jsdom has no IntersectionObserver: this one reports only when a test says so.
class FakeObserver {
  static all: FakeObserver[] = [];
  readonly targets = new Set<Element>();
  constructor(readonly report: (entries: { target: Element; isIntersecting: boolean }[]) => void) {
    FakeObserver.all.push(this);
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
}

const tell = (target: Element, isIntersecting: boolean) => {
  for (const observer of FakeObserver.all) if (observer.targets.has(target)) observer.report([{ target, isIntersecting }]);
};

/** An element placed `top` pixels down the window, 100 px tall. */
function elementAt(top: number): HTMLElement {
  const element = document.createElement('div');
  document.body.append(element);
  element.getBoundingClientRect = () => ({ top, bottom: top + 100, left: 0, right: 100 }) as DOMRect;
  return element;
}

beforeEach(() => {
  FakeObserver.all = [];
  vi.stubGlobal('IntersectionObserver', FakeObserver);
  vi.stubGlobal('innerHeight', 700);
});
afterEach(() => {
  vi.unstubAllGlobals();
  document.body.replaceChildren();
});

/** Watches start in the task after the commit that mounts them. */
const nextTask = () => new Promise((done) => setTimeout(done, 0));

describe('useNearVisible', () => {
  it('reads no layout in the commit that mounts it, and tells an element already near in the next task', async () => {
    const onNear = vi.fn();
    const element = elementAt(1200);
    const measure = vi.spyOn(element, 'getBoundingClientRect');
    const styles = vi.spyOn(window, 'getComputedStyle');
    renderHook(() => useNearVisible({ current: element }, 800, onNear));
    expect(measure).not.toHaveBeenCalled();
    expect(styles).not.toHaveBeenCalled();
    expect(FakeObserver.all).toHaveLength(0);
    await nextTask();
    // Told without waiting for the observer's first report, which says the same and is not
    // passed on; a later one is.
    expect(onNear).toHaveBeenCalledTimes(1);
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(1);
    tell(element, false);
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(2);
  });

  it('leaves an element beyond the margin to the observer', async () => {
    const onNear = vi.fn();
    const element = elementAt(1600);
    renderHook(() => useNearVisible({ current: element }, 800, onNear));
    await nextTask();
    tell(element, false);
    expect(onNear).not.toHaveBeenCalled();
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(1);
  });

  it('never starts a watch whose element went before the next task, and stops one that started', async () => {
    const gone = vi.fn();
    const stays = vi.fn();
    const first = renderHook(() => useNearVisible({ current: elementAt(1600) }, 800, gone));
    const second = renderHook(() => useNearVisible({ current: elementAt(1600) }, 800, stays));
    first.unmount();
    await nextTask();
    expect(FakeObserver.all).toHaveLength(1);
    expect(FakeObserver.all[0].targets.size).toBe(1);
    second.unmount();
    expect(FakeObserver.all[0].targets.size).toBe(0);
    expect(gone).not.toHaveBeenCalled();
  });
});
