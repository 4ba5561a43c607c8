import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fakeBridge';
import { BODY_PIECE_BYTES, BRIDGE_OBJECT_NAME, PIECE_HEADER, hasShellApi, invoke, listen } from './core';

afterEach(() => {
  vi.unstubAllGlobals();
  delete (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME];
  delete (window as unknown as Record<string, unknown>).__FOLVANE__;
});

describe('invoke', () => {
  it('posts one request per call, the command key encoded in the path', async () => {
    const shell = installFakeBridge();
    shell.handle('compress_pdf_bytes', (args) => ({ echoed: args }));
    await expect(invoke('compress_pdf_bytes', { data: [1, 2], preset: 'balanced' })).resolves.toEqual({
      echoed: { data: [1, 2], preset: 'balanced' },
    });
    const [url, init] = vi.mocked(fetch).mock.calls[0];
    expect(url).toBe('http://bridge.test/ipc/compress_pdf_bytes');
    expect(init?.method).toBe('POST');
    await invoke('plugin:fs|rename', { oldPath: '/a', newPath: '/b' }).catch(() => {});
    expect(vi.mocked(fetch).mock.calls[1][0]).toBe('http://bridge.test/ipc/plugin%3Afs%7Crename');
  });

  it.each([
    ['a JSON text', () => new Response(JSON.stringify('Compression task failed: boom'), { status: 500 }), 'Compression task failed: boom'],
    ['a JSON record', () => new Response(JSON.stringify({ message: 'x' }), { status: 403 }), { message: 'x' }],
    ['plain text', () => new Response('not json', { status: 500 }), 'not json'],
    ['nothing', () => new Response('', { status: 502 }), 'Request failed with status 502'],
  ])('rejects with the value of %s, never an Error', async (_, reply, expected) => {
    (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME] = { ipcBase: 'http://bridge.test/' };
    vi.stubGlobal('fetch', vi.fn(async () => reply()));
    await expect(invoke('anything')).rejects.toEqual(expected);
  });

  it('rejects with a text when the request itself fails', async () => {
    (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME] = {};
    vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('Load failed'))));
    const failure = await invoke('x').catch((e: unknown) => e);
    expect(failure).toBe('TypeError: Load failed');
    expect(vi.mocked(fetch).mock.calls[0][0]).toBe('folvane-ipc://localhost/x');
  });

  it('sends a body larger than a piece in pieces, one after the other, the call answered last', async () => {
    const shell = installFakeBridge();
    shell.handle('compress_pdf_bytes', (args) => ({ length: (args.data as number[]).length, last: (args.data as number[]).at(-1) }));
    shell.handle('plugin:fs|write_file', (_, body) => ({ length: body!.length, last: body!.at(-1) }));
    // About 2.5 pieces of JSON text, and exactly two pieces of raw bytes.
    const data = new Uint8Array(Math.ceil((BODY_PIECE_BYTES * 2.5) / 4)).fill(200);
    data[data.length - 1] = 7;
    const raw = new Uint8Array(BODY_PIECE_BYTES * 2).fill(1);
    raw[raw.length - 1] = 9;
    await expect(invoke('compress_pdf_bytes', { data, preset: 'lossless' })).resolves.toEqual({ length: data.length, last: 7 });
    await expect(invoke('plugin:fs|write_file', { path: '/a.pdf' }, { body: raw })).resolves.toEqual({ length: raw.length, last: 9 });
    expect(shell.calls.map((c) => [c.cmd, c.requests])).toEqual([['compress_pdf_bytes', 3], ['plugin:fs|write_file', 2]]);
    const marks = vi.mocked(fetch).mock.calls.map(([, init]) => new Headers(init?.headers).get(PIECE_HEADER)!.split(' '));
    expect(marks.map(([, index, count]) => `${index} of ${count}`)).toEqual(['0 of 3', '1 of 3', '2 of 3', '0 of 2', '1 of 2']);
    // One number per call, another for the next.
    expect(new Set(marks.map(([call]) => call)).size).toBe(2);
    expect(marks[0][0]).toBe(marks[2][0]);
    const sizes = vi.mocked(fetch).mock.calls.map(([, init]) => (init?.body as Uint8Array).byteLength);
    expect(sizes.slice(0, 2)).toEqual([BODY_PIECE_BYTES, BODY_PIECE_BYTES]);
    expect(sizes.slice(3)).toEqual([BODY_PIECE_BYTES, BODY_PIECE_BYTES]);
  }, 60_000); // tens of megabytes of JSON pass through the fake shell; a loaded machine needs longer

  it('stops sending at a refused piece and rejects with its value', async () => {
    (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME] = {};
    vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify('Request body too large'), { status: 400 })));
    const body = new Uint8Array(BODY_PIECE_BYTES * 5);
    await expect(invoke('plugin:fs|write_file', { path: '/a' }, { body })).rejects.toBe('Request body too large');
    // Two pieces were on their way when the first answer came; nothing was sent after it.
    const marks = vi.mocked(fetch).mock.calls.map(([, init]) => new Headers(init?.headers).get(PIECE_HEADER)!.split(' '));
    expect(marks.map(([, index, count]) => `${index} of ${count}`)).toEqual(['0 of 5', '1 of 5']);
  });

  it('resolves an empty success as null', async () => {
    const shell = installFakeBridge();
    shell.handle('show_item_in_folder', () => undefined);
    await expect(invoke('show_item_in_folder', { path: '/a' })).resolves.toBeNull();
  });

  it('rejects without a bridge', async () => {
    await expect(invoke('x')).rejects.toBe('The desktop bridge is not available');
  });

  it('counts the global API object as desktop for the screens that accept it', () => {
    expect(hasShellApi()).toBe(false);
    (window as unknown as Record<string, unknown>).__FOLVANE__ = {};
    expect(hasShellApi()).toBe(true);
  });
});

describe('listen', () => {
  it('delivers events to the listeners of that name until they stop listening', async () => {
    const shell = installFakeBridge();
    const seen: unknown[] = [];
    const stop = await listen<{ currentPage: number }>('convert-progress', (p) => seen.push(p.currentPage));
    const other = vi.fn();
    await listen('other-event', other);
    shell.bridge.dispatchEvent!('convert-progress', { currentPage: 1, totalPages: 2 });
    shell.bridge.dispatchEvent!('convert-progress', { currentPage: 2, totalPages: 2 });
    stop();
    shell.bridge.dispatchEvent!('convert-progress', { currentPage: 3, totalPages: 3 });
    expect(seen).toEqual([1, 2]);
    expect(other).not.toHaveBeenCalled();
  });

  it('keeps delivering when one listener throws', async () => {
    const shell = installFakeBridge();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const after = vi.fn();
    const a = await listen('e', () => {
      throw new Error('listener bug');
    });
    const b = await listen('e', after);
    shell.bridge.dispatchEvent!('e', 1);
    expect(after).toHaveBeenCalledWith(1);
    a();
    b();
    vi.restoreAllMocks();
  });
});

