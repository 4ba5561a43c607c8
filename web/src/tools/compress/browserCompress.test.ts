import { PDFDocument, StandardFonts } from 'pdf-lib';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { browserCompress } from './browserCompress';
import { rasterSettings, rasterSize } from './browserCompressSettings';
import { CompressionError } from './compressionError';
import type { OpenRasterizer, RasterPage } from './pageRasterizer';

// The smallest JPEG header pdf-lib embeds: SOI, a baseline frame of 3 x 2 pixels, EOI.
const tinyJpeg = new Uint8Array([
  0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x02, 0x00, 0x03, 0x03,
  0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xd9,
]);

/** A document whose pages carry a lot of uncompressed text, so a re-save or a raster is smaller. */
async function bulkyPdf(pages: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let p = 0; p < pages; p += 1) {
    const page = doc.addPage([612, 792]);
    for (let line = 0; line < 60; line += 1) {
      page.drawText(`Page ${p + 1} line ${line} lorem ipsum dolor sit amet`, { x: 20, y: 770 - line * 12, size: 9, font });
    }
  }
  return doc.save({ useObjectStreams: false });
}

function fakeRasterizer(pageSize: RasterPage = { jpeg: tinyJpeg, widthPt: 612, heightPt: 792 }) {
  const rendered: number[] = [];
  let closed = false;
  const open: OpenRasterizer = async (pdf) => {
    const doc = await PDFDocument.load(pdf);
    return {
      pageCount: doc.getPageCount(),
      renderPage: async (pageNumber) => {
        rendered.push(pageNumber);
        return pageSize;
      },
      close: async () => {
        closed = true;
      },
    };
  };
  return { open, rendered, isClosed: () => closed };
}

const noPause = async () => {};

// Bytes of this realm: jsdom's TextEncoder makes arrays that pdf-lib does not recognise.
const ascii = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));

describe('browserCompress', () => {
  beforeEach(() => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => vi.restoreAllMocks());

  it('lossless re-saves the document and reports its steps', async () => {
    const input = await bulkyPdf(2);
    const reports: [number, string][] = [];
    const raster = fakeRasterizer();
    const { pdf, stats } = await browserCompress(
      input,
      { preset: 'lossless', onProgress: (p, m) => reports.push([p, m]) },
      { openRasterizer: raster.open, pause: noPause },
    );
    expect((await PDFDocument.load(pdf)).getPageCount()).toBe(2);
    expect(stats.originalSize).toBe(input.length);
    expect(stats.compressedSize).toBe(pdf.length);
    expect(stats.percentageSaved).toBeCloseTo(((input.length - pdf.length) / input.length) * 100);
    expect(raster.rendered).toEqual([]);
    expect(reports.map(([p]) => p)).toEqual([0, 0, 20, 40, 100]);
    expect(reports[3][1]).toMatch(/^Lossless optimization: -?\d+\.\d% reduction$/);
    expect(reports[4][1]).toBe('Lossless compression complete');
  });

  it('balanced draws every page as one JPEG on a page of the same size', async () => {
    const input = await bulkyPdf(3);
    const raster = fakeRasterizer();
    const reports: [number, string][] = [];
    const { pdf, stats } = await browserCompress(
      input,
      { preset: 'balanced', onProgress: (p, m) => reports.push([p, m]) },
      { openRasterizer: raster.open, pause: noPause },
    );
    expect(raster.rendered).toEqual([1, 2, 3]);
    expect(raster.isClosed()).toBe(true);
    const out = await PDFDocument.load(pdf);
    expect(out.getPages().map((p) => [p.getWidth(), p.getHeight()])).toEqual([
      [612, 792],
      [612, 792],
      [612, 792],
    ]);
    expect(stats.compressedSize).toBeLessThan(input.length);
    expect(reports.filter(([, m]) => m.startsWith('Compressing page'))).toEqual([
      [60, 'Compressing page 1/3...'],
      [75, 'Compressing page 2/3...'],
      [90, 'Compressing page 3/3...'],
    ]);
    expect(reports.at(-1)).toEqual([100, 'Compression complete']);
  });

  it('returns the input itself when neither copy is smaller', async () => {
    // Hand-written and without an Info dictionary: any re-save by pdf-lib comes out larger.
    const input = ascii(
      '%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n' +
        '2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n' +
        '3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>endobj\n' +
        'trailer<</Root 1 0 R>>\n%%EOF\n',
    );
    const raster = fakeRasterizer({ jpeg: tinyJpeg, widthPt: 100, heightPt: 100 });
    const { pdf, stats } = await browserCompress(input, { preset: "max" }, { openRasterizer: raster.open, pause: noPause });
    expect(raster.rendered).toEqual([1]);
    expect(pdf).toBe(input);
    expect(stats).toMatchObject({ compressedSize: input.length, percentageSaved: 0, ratio: 1 });
  });

  it('refuses an empty input', async () => {
    const error = await browserCompress(new Uint8Array(0), { preset: 'balanced' }, { openRasterizer: fakeRasterizer().open }).catch((e) => e);
    expect(error).toBeInstanceOf(CompressionError);
    expect(error).toMatchObject({ name: 'CompressionError', message: 'Empty PDF buffer', phase: 'validating', originalSize: 0 });
  });

  it.each([
    ['a renderer that cannot start', async () => Promise.reject(new Error('worker unavailable')), 'worker unavailable'],
    ['a page that cannot be drawn', async () => ({ pageCount: 1, renderPage: () => Promise.reject(new Error('draw failed')), close: async () => {} }), 'draw failed'],
  ])('wraps %s in a CompressionError', async (_name, open, cause) => {
    const input = await bulkyPdf(1);
    const error = await browserCompress(input, { preset: 'balanced' }, { openRasterizer: open, pause: noPause }).catch((e) => e);
    expect(error).toBeInstanceOf(CompressionError);
    expect(error).toMatchObject({ message: 'Failed to compress PDF', phase: 'compressing', attemptedPreset: 'balanced', originalSize: input.length });
    expect((error.underlyingError as Error).message).toBe(`PDF compression failed: ${cause}`);
  });

  it('wraps a document pdf-lib cannot read', async () => {
    const error = await browserCompress(ascii('not a pdf at all'), { preset: 'lossless' }, { openRasterizer: fakeRasterizer().open }).catch((e) => e);
    expect(error).toBeInstanceOf(CompressionError);
    expect((error.underlyingError as Error).message).toMatch(/^PDF compression failed: /);
  });
});

describe('raster settings by input size', () => {
  const MiB = 1024 * 1024;
  it.each([
    [50 * MiB + 1, 'max', { dpi: 50, quality: 0.35, pixelCap: 1536, pauseMs: 100, tenthPagePauseMs: 200 }],
    [50 * MiB + 1, 'balanced', { dpi: 75, quality: 0.5, pixelCap: 1536, pauseMs: 100, tenthPagePauseMs: 200 }],
    [50 * MiB, 'max', { dpi: 72, quality: 0.375, pixelCap: 2560, pauseMs: 50, tenthPagePauseMs: 0 }],
    [20 * MiB + 1, 'balanced', { dpi: 120, quality: 0.7, pixelCap: 2560, pauseMs: 50, tenthPagePauseMs: 0 }],
    [20 * MiB, 'max', { dpi: 100, quality: 0.5, pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 }],
    [10 * MiB + 1, 'balanced', { dpi: 150, quality: 0.7, pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 }],
    [10 * MiB, 'max', { dpi: 120, quality: 0.5, pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 }],
    [1, 'balanced', { dpi: 150, quality: 0.7, pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 }],
  ] as const)('%d bytes, %s', (size, preset, expected) => {
    expect(rasterSettings(size, preset)).toEqual(expected);
  });

  it.each([
    ['letter at 150 dpi', 612, 792, 150, 4096, 1275, 1650],
    ['scale stops at 2.5', 100, 100, 300, 4096, 250, 250],
    ['a long page fits the cap on its long side', 612, 14400, 150, 2560, 108, 2560],
  ])('%s', (_name, w, h, dpi, cap, width, height) => {
    const size = rasterSize(w, h, dpi, cap);
    expect([size.width, size.height]).toEqual([width, height]);
  });
});
