import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke } from '../shell/core';

describe('native calls carry document bytes as number arrays', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    delete (window as unknown as Record<string, unknown>).__FOLVANE_BRIDGE__;
  });

  it('sends a Uint8Array argument as an array and reads the reply bytes back', async () => {
    (window as unknown as Record<string, unknown>).__FOLVANE_BRIDGE__ = { ipcBase: 'folvane-ipc://localhost/' };
    const fetchMock = vi.fn(async (_url: string, init: RequestInit) => {
      const sent = JSON.parse(new TextDecoder().decode(init.body as Uint8Array));
      expect(sent).toEqual({ data: [37, 80, 68, 70], preset: 'lossless' });
      return new Response('{"originalSize":4,"compressedSize":2,"percentSaved":50.0,"data":[1,255]}', { status: 200 });
    });
    vi.stubGlobal('fetch', fetchMock);
    const reply = await invoke<{ data: Uint8Array; percentSaved: number }>('compress_pdf_bytes', {
      data: new Uint8Array([37, 80, 68, 70]),
      preset: 'lossless',
    });
    expect(fetchMock).toHaveBeenCalledOnce();
    expect(reply.data).toBeInstanceOf(Uint8Array);
    expect(Array.from(reply.data)).toEqual([1, 255]);
    expect(reply.percentSaved).toBe(50);
  });

  it('rejects with a text, not an Error, when the reply is not JSON', async () => {
    (window as unknown as Record<string, unknown>).__FOLVANE_BRIDGE__ = {};
    vi.stubGlobal('fetch', vi.fn(async () => new Response('{"data":[1,', { status: 200 })));
    const failure = await invoke('compress_pdf_bytes', {}).catch((e) => e);
    expect(typeof failure).toBe('string');
  });
});
