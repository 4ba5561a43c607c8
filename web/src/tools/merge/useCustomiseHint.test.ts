import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { customiseHintStorageKey, useCustomiseHint } from './useCustomiseHint';

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => vi.useRealTimers());

const mount = (count: number) =>
  renderHook(({ count }) => useCustomiseHint(count), { initialProps: { count } });

describe('useCustomiseHint', () => {
  it('goes for good 5000 ms after the first files arrive', () => {
    const hint = mount(0);
    act(() => vi.advanceTimersByTime(10_000));
    expect(hint.result.current.dismissed).toBe(false);
    hint.rerender({ count: 2 });
    act(() => vi.advanceTimersByTime(4999));
    expect(hint.result.current.dismissed).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(hint.result.current.dismissed).toBe(true);
    expect(localStorage.getItem(customiseHintStorageKey)).toBe('1');
    hint.unmount();
    expect(mount(2).result.current.dismissed).toBe(true);
  });

  it('stays when another file comes within the 5 s, until the list empties and fills again', () => {
    const hint = mount(0);
    hint.rerender({ count: 1 });
    act(() => vi.advanceTimersByTime(3000));
    hint.rerender({ count: 2 });
    act(() => vi.advanceTimersByTime(60_000));
    expect(hint.result.current.dismissed).toBe(false);
    hint.rerender({ count: 0 });
    hint.rerender({ count: 1 });
    act(() => vi.advanceTimersByTime(5000));
    expect(hint.result.current.dismissed).toBe(true);
  });

  it('starts the timer when the screen opens with files, and leaving cancels it', () => {
    const first = mount(3);
    act(() => vi.advanceTimersByTime(4000));
    first.unmount();
    act(() => vi.advanceTimersByTime(10_000));
    expect(localStorage.getItem(customiseHintStorageKey)).toBeNull();
    const second = mount(3);
    act(() => vi.advanceTimersByTime(5000));
    expect(second.result.current.dismissed).toBe(true);
  });

  it('treats unreadable storage as not dismissed and ignores a failing write', () => {
    const get = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const set = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    const hint = mount(1);
    expect(hint.result.current.dismissed).toBe(false);
    act(() => hint.result.current.dismiss());
    expect(hint.result.current.dismissed).toBe(true);
    get.mockRestore();
    set.mockRestore();
  });
});
