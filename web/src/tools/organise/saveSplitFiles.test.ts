import { beforeEach, describe, expect, it, vi } from 'vitest';

const bridge = vi.hoisted(() => ({
  hasNativeBridge: vi.fn(() => true),
  pickFolder: vi.fn(async (): Promise<string | null> => '/home/me/out'),
  savePdfFile: vi.fn(async (_bytes: Uint8Array, name: string): Promise<string | null> => name),
}));
const fs = vi.hoisted(() => ({ writeFile: vi.fn(async (_path: string, _bytes: Uint8Array) => {}) }));
vi.mock('../../lib/bridge', () => bridge);
vi.mock('../../shell/fs', () => fs);

import { saveSplitFiles } from './saveSplitFiles';

const pages = (count: number) =>
  Array.from({ length: count }, (_, i) => ({ pageNumber: i + 1, data: new Uint8Array([i]) }));
const hooks = () => ({ onStart: vi.fn(), onProgress: vi.fn() });

beforeEach(() => {
  vi.clearAllMocks();
  bridge.hasNativeBridge.mockReturnValue(true);
  bridge.pickFolder.mockResolvedValue('/home/me/out');
});

describe('saveSplitFiles', () => {
  it('writes each file into the chosen folder under its resolved name', async () => {
    const progress = hooks();
    const outcome = await saveSplitFiles(pages(3), ['r_page_001.pdf', ' cover ', ''], progress);
    expect(outcome).toEqual({ kind: 'saved', count: 3, folder: '/home/me/out' });
    expect(fs.writeFile.mock.calls.map(([path, bytes]) => [path, bytes[0]])).toEqual([
      ['/home/me/out/r_page_001.pdf', 0],
      ['/home/me/out/cover.pdf', 1],
      ['/home/me/out/page_3.pdf', 2],
    ]);
    expect(progress.onStart).toHaveBeenCalledOnce();
    expect(progress.onProgress.mock.calls.flat()).toEqual([1 / 3, 2 / 3, 1]);
  });

  it.each([
    { names: ['a.pdf', '../../.bashrc'], shows: '"../../.bashrc" is not a valid file name' },
    { names: ['sub\\x.pdf', 'b.pdf'], shows: '"sub\\x.pdf" is not a valid file name' },
    { names: ['..', 'b.pdf'], shows: '".." is not a valid file name' },
    { names: ['same', 'same.pdf'], shows: 'More than one file would be saved as "same.pdf"' },
  ])('refuses $names before asking for a folder or writing', async ({ names, shows }) => {
    const progress = hooks();
    const outcome = await saveSplitFiles(pages(2), names, progress);
    expect(outcome).toEqual({ kind: 'refused', message: expect.stringContaining(shows) });
    expect(bridge.pickFolder).not.toHaveBeenCalled();
    expect(fs.writeFile).not.toHaveBeenCalled();
    expect(progress.onStart).not.toHaveBeenCalled();
  });

  it('does nothing when the folder dialog is cancelled', async () => {
    bridge.pickFolder.mockResolvedValue(null);
    const progress = hooks();
    expect(await saveSplitFiles(pages(2), ['a', 'b'], progress)).toEqual({ kind: 'cancelled' });
    expect(fs.writeFile).not.toHaveBeenCalled();
    expect(progress.onStart).not.toHaveBeenCalled();
  });

  it('stops at a failed write with the fixed text, keeping what was written', async () => {
    fs.writeFile.mockResolvedValueOnce(undefined).mockRejectedValueOnce('Permission denied (os error 13)');
    const outcome = await saveSplitFiles(pages(3), ['a', 'b', 'c'], hooks());
    expect(outcome).toEqual({ kind: 'failed', message: 'Failed to save files. Please try again.' });
    expect(fs.writeFile).toHaveBeenCalledTimes(2);
  });

  it('offers every file as a download under its name in a plain browser', async () => {
    bridge.hasNativeBridge.mockReturnValue(false);
    const outcome = await saveSplitFiles(pages(2), ['first', ''], hooks());
    expect(outcome).toEqual({ kind: 'saved', count: 2, folder: undefined });
    expect(bridge.savePdfFile.mock.calls.map(([, name]) => name)).toEqual(['first.pdf', 'page_2.pdf']);
    expect(bridge.pickFolder).not.toHaveBeenCalled();
    expect(fs.writeFile).not.toHaveBeenCalled();
  });
});
