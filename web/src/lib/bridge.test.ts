import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, Rejection } from '../testing/fakeBridge';
import {
  hasNativeBridge,
  imageFileFilter,
  mimeTypeForExtension,
  openExternalUrl,
  openImageFiles,
  openPdfFiles,
  pdfFileFilter,
  pdfImageFileFilter,
  pickFolder,
  pickSavePath,
  savePdfFile,
  showItemInFolder,
} from './bridge';
import { baseName, extensionOf } from './fileNames';

describe('file names and types', () => {
  it.each([
    ['Report.PDF', '.pdf'],
    ['archive.tar.gz', '.gz'],
    ['README', ''],
    ['name.', ''],
    ['name..', ''],
    ['.bashrc', '.bashrc'],
    ['Scan.JPEG', '.jpeg'],
  ])('%s has the extension %j', (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });

  it.each([
    ['C:\\Docs\\a.pdf', 'a.pdf'],
    ['C:/Docs/a.pdf', 'a.pdf'],
    ['/home/u/mixed\\dir/b.png', 'b.png'],
    ['plain.pdf', 'plain.pdf'],
  ])('%s is named %s', (path, name) => {
    expect(baseName(path)).toBe(name);
  });

  it.each([
    ['.pdf', 'application/pdf'],
    ['.png', 'image/png'],
    ['.jpg', 'image/jpeg'],
    ['.jpeg', 'image/jpeg'],
    ['.webp', 'image/webp'],
    ['.bmp', 'image/bmp'],
    ['.tiff', 'image/tiff'],
    ['.tif', 'image/tiff'],
    ['.gif', 'image/gif'],
    ['.xyz', 'application/octet-stream'],
    ['', 'application/octet-stream'],
    ['.PDF', 'application/octet-stream'],
    ['.constructor', 'application/octet-stream'],
  ])('%j maps to %s', (extension, type) => {
    expect(mimeTypeForExtension(extension)).toBe(type);
  });
});

describe('desktop mode', () => {
  let shell: ReturnType<typeof installFakeBridge>;
  beforeEach(() => {
    shell = installFakeBridge();
  });
  afterEach(() => shell.uninstall());

  it('is recognised from the bridge object on every call', () => {
    expect(hasNativeBridge()).toBe(true);
    shell.uninstall();
    expect(hasNativeBridge()).toBe(false);
  });

  it('saves through the save dialog and writes the bytes whole', async () => {
    shell.handle('plugin:dialog|save', () => '/home/u/out/merged.pdf');
    shell.handle('plugin:fs|write_file', () => null);
    const bytes = new Uint8Array([0x25, 0x50, 0x44, 0x46, 0, 255]);
    await expect(savePdfFile(bytes.subarray(1, 5), 'merged.pdf')).resolves.toBe('/home/u/out/merged.pdf');
    expect(shell.calls[0]).toEqual({
      cmd: 'plugin:dialog|save',
      requests: 1,
      args: { options: { defaultPath: 'merged.pdf', filters: [pdfFileFilter] } },
      body: undefined,
    });
    expect(shell.calls[1].cmd).toBe('plugin:fs|write_file');
    expect(shell.calls[1].args).toEqual({ path: '/home/u/out/merged.pdf' });
    expect(Array.from(shell.calls[1].body!)).toEqual([0x50, 0x44, 0x46, 0]);
  });

  it('writes nothing when the save dialog is cancelled', async () => {
    shell.handle('plugin:dialog|save', () => null);
    await expect(savePdfFile(new Uint8Array([1]), 'a.pdf')).resolves.toBeNull();
    expect(shell.calls.map((c) => c.cmd)).toEqual(['plugin:dialog|save']);
  });

  it('passes a failed write on as the plain text the shell sent', async () => {
    shell.handle('plugin:dialog|save', () => '/ro/a.pdf');
    shell.handle('plugin:fs|write_file', () => {
      throw new Rejection('failed to open file at path: /ro/a.pdf with error: Permission denied');
    });
    const failure = await savePdfFile(new Uint8Array([1]), 'a.pdf').catch((e: unknown) => e);
    expect(typeof failure).toBe('string');
    expect(failure).toContain('Permission denied');
  });

  it('asks for a save path with the given filters, or PDF Files', async () => {
    shell.handle('plugin:dialog|save', () => '/tmp/x.png');
    await pickSavePath('x.png', [imageFileFilter]);
    await pickSavePath('x.pdf');
    await pickSavePath('x.pdf', []);
    expect(shell.calls.map((c) => (c.args.options as { filters: unknown }).filters)).toEqual([
      [imageFileFilter],
      [pdfFileFilter],
      [pdfFileFilter],
    ]);
  });

  it('picks one folder', async () => {
    shell.handle('plugin:dialog|open', () => '/home/u/exports');
    await expect(pickFolder()).resolves.toBe('/home/u/exports');
    expect(shell.calls[0].args).toEqual({ options: { directory: true, multiple: false } });
    shell.handle('plugin:dialog|open', () => null);
    await expect(pickFolder()).resolves.toBeNull();
  });

  it('reads the chosen files in the dialog order, named after the path, typed by extension', async () => {
    const contents: Record<string, number[]> = {
      'C:\\Docs\\a.pdf': [1],
      '/scans/Scan.JPEG': [2, 2],
      '/misc/data.xyz': [3],
      '/misc/NOTES': [4],
    };
    shell.handle('plugin:dialog|open', () => Object.keys(contents));
    shell.handle('plugin:fs|read_file', (args) => new Uint8Array(contents[args.path as string]));
    const files = await openPdfFiles({ acceptImages: true });
    expect(files.map((f) => [f.name, f.type, f.size])).toEqual([
      ['a.pdf', 'application/pdf', 1],
      ['Scan.JPEG', 'image/jpeg', 2],
      ['data.xyz', 'application/octet-stream', 1],
      ['NOTES', 'application/octet-stream', 1],
    ]);
    expect(Array.from(new Uint8Array(await files[1].arrayBuffer()))).toEqual([2, 2]);
    expect(shell.calls[0].args).toEqual({ options: { multiple: true, filters: [pdfImageFileFilter] } });
    expect(shell.calls.slice(1).map((c) => c.args.path)).toEqual(Object.keys(contents));
  });

  it('turns a single answer into a list of one, and a cancel into an empty list', async () => {
    shell.handle('plugin:dialog|open', () => '/a/one.pdf');
    shell.handle('plugin:fs|read_file', () => new Uint8Array([9]));
    const one = await openPdfFiles({ multiple: false });
    expect(one.map((f) => f.name)).toEqual(['one.pdf']);
    expect(shell.calls[0].args).toEqual({ options: { multiple: false, filters: [pdfFileFilter] } });

    shell.handle('plugin:dialog|open', () => null);
    await expect(openImageFiles()).resolves.toEqual([]);
    expect(shell.calls.at(-1)!.args).toEqual({ options: { multiple: true, filters: [imageFileFilter] } });
  });

  it('fails the whole choice when one file cannot be read', async () => {
    shell.handle('plugin:dialog|open', () => ['/a/1.pdf', '/a/2.pdf', '/a/3.pdf']);
    shell.handle('plugin:fs|read_file', (args) => {
      if (args.path === '/a/2.pdf') throw new Rejection('No such file or directory');
      return new Uint8Array([1]);
    });
    await expect(openPdfFiles()).rejects.toBe('No such file or directory');
    expect(shell.calls.map((c) => c.args.path).filter(Boolean)).toEqual(['/a/1.pdf', '/a/2.pdf']);
  });

  it('reveals a file through the command, falling back to the opener', async () => {
    shell.handle('show_item_in_folder', () => null);
    await showItemInFolder('/out/a.pdf');
    expect(shell.calls.map((c) => c.cmd)).toEqual(['show_item_in_folder']);
    expect(shell.calls[0].args).toEqual({ path: '/out/a.pdf' });

    shell.calls.length = 0;
    shell.handle('show_item_in_folder', () => {
      throw new Rejection('Failed to open explorer: not found');
    });
    shell.handle('plugin:opener|reveal_item_in_dir', () => null);
    await showItemInFolder('/out/a.pdf');
    expect(shell.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['show_item_in_folder', { path: '/out/a.pdf' }],
      ['plugin:opener|reveal_item_in_dir', { paths: ['/out/a.pdf'] }],
    ]);
  });

  it('opens links through the opener', async () => {
    const opened = vi.spyOn(window, 'open');
    shell.handle('plugin:opener|open_url', () => null);
    await openExternalUrl('https://example.org/a');
    expect(shell.calls[0]).toMatchObject({ cmd: 'plugin:opener|open_url', args: { url: 'https://example.org/a' } });
    expect(opened).not.toHaveBeenCalled();
  });
});

describe('browser mode', () => {
  afterEach(() => vi.restoreAllMocks());

  it('returns the suggested name for a save path and nothing for a folder', async () => {
    await expect(pickSavePath('converted.pdf')).resolves.toBe('converted.pdf');
    await expect(pickFolder()).resolves.toBeNull();
  });

  it('downloads a saved document under the suggested name', async () => {
    const urls: string[] = [];
    URL.createObjectURL = vi.fn(() => {
      urls.push('blob:fake');
      return 'blob:fake';
    });
    URL.revokeObjectURL = vi.fn();
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    await expect(savePdfFile(new Uint8Array([1, 2]), 'merged.pdf')).resolves.toBe('merged.pdf');
    expect(clicked).toHaveLength(1);
    expect(clicked[0].download).toBe('merged.pdf');
    expect(clicked[0].isConnected).toBe(false);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:fake');
  });

  it('opens links in a new browsing context without opener or referrer', async () => {
    const opened = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternalUrl('https://example.org/');
    expect(opened).toHaveBeenCalledWith('https://example.org/', '_blank', 'noopener,noreferrer');
  });

  it('does nothing to reveal a file', async () => {
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    await expect(showItemInFolder('merged.pdf')).resolves.toBeUndefined();
    expect(fetchSpy).not.toHaveBeenCalled();
  });
});
