import { act, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ToolStatus } from '../lib/pages/toolStatus';
import { useCompleteStatusReset } from './useCompleteStatusReset';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function useToolStatus(initial: ToolStatus) {
  const [status, setStatus] = useState(initial);
  useCompleteStatusReset(status, setStatus);
  return { status, setStatus };
}

describe('complete status', () => {
  it.each([
    ['with a path', { state: 'complete', filename: 'merged.pdf', filePath: '/tmp/merged.pdf' }, 8000],
    ['without a path', { state: 'complete', filename: '3 PDFs saved' }, 3000],
  ] as const)('returns to ready %s after %i ms', (_, status, ms) => {
    const { result } = renderHook(() => useToolStatus(status));
    act(() => vi.advanceTimersByTime(ms - 1));
    expect(result.current.status.state).toBe('complete');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.status).toEqual({ state: 'ready' });
  });

  it('is cancelled by a status change before it fires', () => {
    const { result } = renderHook(() => useToolStatus({ state: 'complete', filename: 'a.pdf' }));
    act(() => vi.advanceTimersByTime(2000));
    act(() => result.current.setStatus({ state: 'processing', progress: 0.5 }));
    act(() => vi.advanceTimersByTime(10_000));
    expect(result.current.status).toEqual({ state: 'processing', progress: 0.5 });
  });

  it('restarts in full when a new complete status replaces the old one', () => {
    const { result } = renderHook(() => useToolStatus({ state: 'complete', filename: 'a.pdf' }));
    act(() => vi.advanceTimersByTime(2500));
    act(() => result.current.setStatus({ state: 'complete', filename: 'b.pdf', filePath: '/b.pdf' }));
    act(() => vi.advanceTimersByTime(7999));
    expect(result.current.status.state).toBe('complete');
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.status.state).toBe('ready');
  });

  it('stays complete when the tool is closed, and times out afresh once shown again', () => {
    let stored: ToolStatus = { state: 'complete', filename: 'a.pdf', filePath: '/a.pdf' };
    const setStored = (s: ToolStatus) => {
      stored = s;
    };
    const first = renderHook(() => useCompleteStatusReset(stored, setStored));
    act(() => vi.advanceTimersByTime(5000));
    first.unmount();
    act(() => vi.advanceTimersByTime(60_000));
    expect(stored.state).toBe('complete');

    renderHook(() => useCompleteStatusReset(stored, setStored));
    act(() => vi.advanceTimersByTime(7999));
    expect(stored.state).toBe('complete');
    act(() => vi.advanceTimersByTime(1));
    expect(stored.state).toBe('ready');
  });
});
