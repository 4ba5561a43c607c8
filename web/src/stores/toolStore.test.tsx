import { act, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useIncomingTransfer } from '../tools/useIncomingTransfer';
import { TOAST_DURATION_MS, useToastStore } from './toastStore';
import { useToolStore, type ToolTransfer } from './toolStore';

const transfer = (): ToolTransfer => ({ data: new Uint8Array([1, 2, 3]).buffer, name: 'merged.pdf', pageCount: 3, sizeBytes: 3 });

afterEach(() => {
  useToolStore.setState(useToolStore.getInitialState());
  useToastStore.setState(useToastStore.getInitialState());
  vi.useRealTimers();
});

describe('useToolStore', () => {
  it('hands a transfer over once, together with the tool switch', () => {
    const sent = transfer();
    useToolStore.getState().setCurrentTool('merge');
    useToolStore.getState().transferToTool('compress', sent);
    expect(useToolStore.getState()).toMatchObject({ currentTool: 'compress', pendingTransfer: sent });
    expect(useToolStore.getState().consumeTransfer()).toBe(sent);
    expect(useToolStore.getState().consumeTransfer()).toBeNull();
    expect(useToolStore.getState().currentTool).toBe('compress');
  });

  it('gives null when nothing is pending', () => {
    expect(useToolStore.getState().consumeTransfer()).toBeNull();
  });

  it('delivers a transfer to a screen mounted under strict mode exactly once', () => {
    const sent = transfer();
    useToolStore.getState().transferToTool('organise', sent);
    const received = vi.fn();
    function Screen() {
      useIncomingTransfer(received);
      return null;
    }
    render(
      <StrictMode>
        <Screen />
      </StrictMode>,
    );
    expect(received).toHaveBeenCalledTimes(1);
    expect(received).toHaveBeenCalledWith(sent);
    expect(useToolStore.getState().pendingTransfer).toBeNull();
  });

  it('starts a screen empty when nothing was sent', () => {
    const received = vi.fn();
    function Screen() {
      useIncomingTransfer(received);
      return null;
    }
    render(<Screen />);
    expect(received).not.toHaveBeenCalled();
  });
});

describe('useToastStore', () => {
  it('keeps notices in order of arrival and lets each leave after its own time', () => {
    vi.useFakeTimers();
    const { addToast } = useToastStore.getState();
    addToast('first');
    vi.advanceTimersByTime(1000);
    addToast('second', 'success');
    addToast('third', 'info');
    const messages = () => useToastStore.getState().toasts.map((t) => t.message);
    expect(messages()).toEqual(['first', 'second', 'third']);
    expect(useToastStore.getState().toasts.map((t) => t.variant)).toEqual(['error', 'success', 'info']);

    vi.advanceTimersByTime(TOAST_DURATION_MS - 1000 - 1);
    expect(messages()).toEqual(['first', 'second', 'third']);
    vi.advanceTimersByTime(1);
    expect(messages()).toEqual(['second', 'third']);
    vi.advanceTimersByTime(1000);
    expect(messages()).toEqual([]);
  });

  it('removes a dismissed notice at once; its timer later changes nothing', () => {
    vi.useFakeTimers();
    const { addToast, removeToast } = useToastStore.getState();
    addToast('same');
    addToast('same');
    const [first, second] = useToastStore.getState().toasts;
    expect(first.id).not.toBe(second.id);
    act(() => removeToast(first.id));
    expect(useToastStore.getState().toasts).toEqual([second]);
    const before = useToastStore.getState().toasts;
    removeToast('not-there');
    expect(useToastStore.getState().toasts).toBe(before);
    vi.advanceTimersByTime(TOAST_DURATION_MS);
    expect(useToastStore.getState().toasts).toEqual([]);
  });
});
