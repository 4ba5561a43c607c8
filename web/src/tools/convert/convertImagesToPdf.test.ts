import { deflateSync, crc32 } from 'node:zlib';
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import type { ConvertBridge } from './convertBridge';
import { convertImagesInBrowser, convertImagesToPdf } from './convertImagesToPdf';

/** An RGB (or, with `alpha`, RGBA) PNG of the given size, all grey. */
function png(width: number, height: number, alpha = false): Uint8Array {
  const channels = alpha ? 4 : 3;
  const chunk = (type: string, data: Uint8Array) => {
    const body = Uint8Array.from([...type].map((c) => c.charCodeAt(0)).concat(...data));
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    out.set(body, 4);
    view.setUint32(8 + data.length, crc32(body));
    return out;
  };
  const ihdr = new Uint8Array(13);
  new DataView(ihdr.buffer).setUint32(0, width);
  new DataView(ihdr.buffer).setUint32(4, height);
  ihdr.set([8, alpha ? 6 : 2, 0, 0, 0], 8);
  const rows = new Uint8Array(height * (1 + width * channels)).fill(128);
  for (let y = 0; y < height; y += 1) rows[y * (1 + width * channels)] = 0;
  const parts = [
    Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('IDAT', Uint8Array.from(deflateSync(rows))),
    chunk('IEND', new Uint8Array(0)),
  ];
  return Uint8Array.from(parts.flatMap((p) => Array.from(p)));
}

// A JPEG header pdf-lib embeds without decoding: a baseline frame of 30 x 20 pixels.
const jpeg30x20 = Uint8Array.from([
  0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x14, 0x00, 0x1e, 0x03,
  0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xd9,
]);

function bridge(desktop: boolean, call = vi.fn()): ConvertBridge {
  return { isDesktop: () => desktop, call, listen: vi.fn(), rename: vi.fn() };
}

describe('convertImagesToPdf', () => {
  it('on the desktop sends every image in order to the native command', async () => {
    const images = [
      { data: png(2, 2), filename: 'a.png' },
      { data: jpeg30x20, filename: 'b.jpeg' },
    ];
    const call = vi.fn().mockResolvedValue({ outputPath: '/out/album.pdf', pageCount: 2, totalSize: 4321 });
    const progress: number[] = [];
    const result = await convertImagesToPdf(images, '/out/album.pdf', (p) => progress.push(p), bridge(true, call), vi.fn());
    expect(call).toHaveBeenCalledWith('images_to_pdf_bytes', { images, outputPath: '/out/album.pdf' });
    // The buffers go to the bridge as they are, not as copies.
    expect((call.mock.calls[0][1] as { images: { data: Uint8Array }[] }).images[0].data).toBe(images[0].data);
    expect(progress).toEqual([0.1, 0.3, 1]);
    expect(result).toEqual({ outputPath: '/out/album.pdf', pageCount: 2, totalSize: 4321 });
  });

  it('in a browser builds the PDF in the page and downloads it as converted.pdf', async () => {
    const download = vi.fn().mockResolvedValue('converted.pdf');
    const toPng = vi.fn().mockResolvedValue(png(5, 7));
    const progress: number[] = [];
    const result = await convertImagesInBrowser(
      [
        { data: png(40, 10), filename: 'wide.PNG' },
        { data: jpeg30x20, filename: 'photo.JPG' },
        { data: new Uint8Array([1, 2, 3]), filename: 'anim.gif' },
        { data: png(6, 6, true), filename: 'clear.png' },
      ],
      (p) => progress.push(p),
      download,
      toPng,
    );
    // Redrawn over white on the page: the GIF, and the PNG that may be transparent.
    expect(toPng.mock.calls.map((call) => call[1])).toEqual(['anim.gif', 'clear.png']);
    expect(progress).toEqual([1 / 4, 2 / 4, 3 / 4, 1]);
    const [saved, name] = download.mock.calls[0] as [Uint8Array, string];
    expect(name).toBe('converted.pdf');
    const doc = await PDFDocument.load(saved);
    expect(doc.getPages().map((p) => [p.getWidth(), p.getHeight()])).toEqual([
      [40, 10],
      [30, 20],
      [5, 7],
      [5, 7],
    ]);
    expect(result).toEqual({ outputPath: 'converted.pdf', pageCount: 4, totalSize: saved.length });
  });
});
