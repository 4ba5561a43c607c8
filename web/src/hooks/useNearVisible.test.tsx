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

describe('useNearVisible', () => {
  it('tells an element already near at once, without waiting for the first report', () => {
    const onNear = vi.fn();
    const element = elementAt(1200);
    renderHook(() => useNearVisible({ current: element }, 800, onNear));
    expect(onNear).toHaveBeenCalledTimes(1);
    // The observer's first report says the same and is not passed on; a later one is.
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(1);
    tell(element, false);
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(2);
  });

  it('leaves an element beyond the margin to the observer', () => {
    const onNear = vi.fn();
    const element = elementAt(1600);
    renderHook(() => useNearVisible({ current: element }, 800, onNear));
    tell(element, false);
    expect(onNear).not.toHaveBeenCalled();
    tell(element, true);
    expect(onNear).toHaveBeenCalledTimes(1);
  });
});
