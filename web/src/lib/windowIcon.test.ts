import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, Rejection } from '../testing/fakeBridge';
import { setAdaptiveWindowIcon } from './windowIcon';
import { darkWindowIcon, lightWindowIcon } from './windowIconImages';

const pngBytes = (dataUrl: string) => Array.from(Buffer.from(dataUrl.split(',')[1], 'base64'));

function prefersDark(dark: boolean) {
  window.matchMedia = vi.fn((query: string) => ({ matches: dark && query === '(prefers-color-scheme: dark)' })) as never;
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('adaptive window icon', () => {
  it.each([
    [false, lightWindowIcon],
    [true, darkWindowIcon],
  ])('with dark scheme %s makes an image of the matching icon and sets it on window "main"', async (dark, icon) => {
    prefersDark(dark);
    const shell = installFakeBridge();
    shell.handle('plugin:image|from_bytes', () => 7);
    shell.handle('plugin:window|set_icon', () => null);
    await setAdaptiveWindowIcon();
    expect(shell.calls.map((c) => c.cmd)).toEqual(['plugin:image|from_bytes', 'plugin:window|set_icon']);
    expect(shell.calls[0].args.bytes).toEqual(pngBytes(icon));
    expect(shell.calls[1].args).toEqual({ label: 'main', value: 7 });
    shell.uninstall();
  });

  it('logs a warning and keeps going when the shell refuses', async () => {
    prefersDark(false);
    const shell = installFakeBridge();
    shell.handle('plugin:image|from_bytes', () => {
      throw new Rejection('image decoding failed');
    });
    const warned = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(setAdaptiveWindowIcon()).resolves.toBeUndefined();
    expect(warned).toHaveBeenCalledWith('[windowIcon] Failed to set adaptive icon:', 'image decoding failed');
    shell.uninstall();
  });

  it('does nothing in a plain browser', async () => {
    const fetchSpy = vi.fn();
    vi.stubGlobal('fetch', fetchSpy);
    const warned = vi.spyOn(console, 'warn');
    await setAdaptiveWindowIcon();
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(warned).not.toHaveBeenCalled();
  });
});

describe('window icon images', () => {
  it.each([
    ['light', lightWindowIcon],
    ['dark', darkWindowIcon],
  ])('%s is a 256 x 256 RGBA PNG', (_, icon) => {
    const bytes = Buffer.from(icon.replace('data:image/png;base64,', ''), 'base64');
    expect(bytes.subarray(1, 4).toString('latin1')).toBe('PNG');
    expect([bytes.readUInt32BE(16), bytes.readUInt32BE(20), bytes[24], bytes[25]]).toEqual([256, 256, 8, 6]);
  });
});
