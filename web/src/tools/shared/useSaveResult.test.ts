import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';

const bridge = vi.hoisted(() => ({
  savePdfFile: vi.fn(async (_bytes: Uint8Array, _name: string): Promise<string | null> => null),
}));
vi.mock('../../lib/bridge', () => bridge);

import { useToolStore } from '../../stores/toolStore';
import { useSaveResult } from './useSaveResult';

const handOff = { data: new ArrayBuffer(3), name: 'a_merged.pdf', pageCount: 2, sizeBytes: 3 };

function mountWithResult() {
  const onSaved = vi.fn();
  const onFailed = vi.fn();
  const hook = renderHook(() => useSaveResult({ fallbackName: 'merged.pdf', onSaved, onFailed }));
  act(() => hook.result.current.present(new Uint8Array([1, 2, 3]), 'a_merged.pdf', handOff));
  return { hook, onSaved, onFailed };
}

describe('useSaveResult', () => {
  afterEach(() => useToolStore.setState(useToolStore.getInitialState()));

  it('hands the open result to another tool, and nothing once the panel is closed', () => {
    const { hook } = mountWithResult();
    act(() => hook.result.current.handOffTo('compress'));
    expect(useToolStore.getState()).toMatchObject({ currentTool: 'compress', pendingTransfer: handOff });
    useToolStore.setState(useToolStore.getInitialState());
    act(() => hook.result.current.close());
    act(() => hook.result.current.handOffTo('organise'));
    expect(useToolStore.getState()).toMatchObject({ currentTool: null, pendingTransfer: null });
  });

  it('keeps the panel, name and result when the dialog is cancelled', async () => {
    bridge.savePdfFile.mockResolvedValue(null);
    const { hook, onSaved, onFailed } = mountWithResult();
    await act(() => hook.result.current.save());
    expect(hook.result.current).toMatchObject({ isOpen: true, name: 'a_merged.pdf', handOff });
    expect(onSaved).not.toHaveBeenCalled();
    expect(onFailed).not.toHaveBeenCalled();
    bridge.savePdfFile.mockResolvedValue('/home/me/a_merged.pdf');
    await act(() => hook.result.current.save());
    expect(bridge.savePdfFile).toHaveBeenLastCalledWith(new Uint8Array([1, 2, 3]), 'a_merged.pdf');
    expect(onSaved).toHaveBeenCalledWith('a_merged.pdf', '/home/me/a_merged.pdf');
  });

  it.each([
    { typed: '  final ', saved: 'final.pdf' },
    { typed: '.pdf', saved: 'merged.pdf' },
    { typed: 'Final.PDF', saved: 'Final.PDF' },
  ])('saves "$typed" as $saved, then closes and drops the result', async ({ typed, saved }) => {
    bridge.savePdfFile.mockResolvedValue(`/out/${saved}`);
    const { hook, onSaved } = mountWithResult();
    act(() => hook.result.current.setName(typed));
    const callsBefore = bridge.savePdfFile.mock.calls.length;
    await act(() => hook.result.current.save());
    expect(bridge.savePdfFile).toHaveBeenLastCalledWith(expect.any(Uint8Array), saved);
    expect(onSaved).toHaveBeenCalledWith(saved, `/out/${saved}`);
    expect(hook.result.current).toMatchObject({ isOpen: false, handOff: null });
    // The result is gone: a second Enter saves nothing.
    await act(() => hook.result.current.save());
    expect(bridge.savePdfFile.mock.calls.length).toBe(callsBefore + 1);
  });

  // A shell failure arrives as plain text and gets the fixed message; an Error shows its own.
  const failures: [string, unknown, string][] = [
    ['a shell rejection', 'Permission denied (os error 13)', 'Failed to save file. Please try again.'],
    ['an Error', new Error('Disk quota exceeded'), 'Disk quota exceeded'],
  ];
  for (const [what, rejection, shown] of failures) {
    it(`keeps the panel open after ${what} and shows "${shown}"`, async () => {
      bridge.savePdfFile.mockImplementation(() => Promise.reject(rejection));
      const { hook, onFailed } = mountWithResult();
      await act(() => hook.result.current.save());
      expect(onFailed).toHaveBeenCalledWith(shown);
      expect(hook.result.current.isOpen).toBe(true);
    });
  }
});
