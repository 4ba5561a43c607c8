import { crc32, inflateSync } from 'node:zlib';
import { PDFArray, PDFDocument, PDFName, type PDFRawStream } from 'pdf-lib';
import { describe, expect, it, vi } from 'vitest';
import { addImagePage, embedImage } from './imagePage';
import { jpegOrientation, type ExifOrientation } from './imageOrientation';
import { pngHasAlpha } from './pngAlpha';

interface Entry {
  tag?: number;
  type?: number;
  count?: number;
  value: number;
}

/**
 * An APP1 "Exif" segment whose first directory holds one entry. From its first byte: the TIFF
 * block at 10, the directory offset at 14, the entry count at 18, the entry at 20.
 */
function exifSegment({ tag = 0x0112, type = 3, count = 1, value }: Entry, bigEndian: boolean): number[] {
  const tiff: number[] = bigEndian ? [0x4d, 0x4d] : [0x49, 0x49];
  const put = (v: number, size: number) => {
    for (let k = 0; k < size; k += 1) tiff.push(Math.floor(v / 256 ** (bigEndian ? size - 1 - k : k)) % 256);
  };
  put(42, 2);
  put(8, 4);
  put(1, 2);
  put(tag, 2);
  put(type, 2);
  put(count, 4);
  put(value, 2);
  put(0, 2);
  put(0, 4);
  const length = 2 + 6 + tiff.length;
  return [0xff, 0xe1, length >> 8, length & 0xff, 0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
}

const soi = [0xff, 0xd8];
// A baseline frame of 30 × 20 pixels, which the PDF library embeds without decoding.
const frame = [0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x14, 0x00, 0x1e, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00];
const scan = [0xff, 0xda, 0x00, 0x02];
const eoi = [0xff, 0xd9];
const jpeg = (...parts: number[][]) => Uint8Array.from(parts.flat());
const patched = (segment: number[], at: number, bytes: number[]) => segment.map((b, k) => (k >= at && k < at + bytes.length ? bytes[k - at] : b));

describe('jpegOrientation', () => {
  const sixLe = exifSegment({ value: 6 }, false);
  const sixBe = exifSegment({ value: 6 }, true);
  it.each<[string, Uint8Array, number]>([
    ['little-endian', jpeg(soi, sixLe, frame), 6],
    ['big-endian', jpeg(soi, exifSegment({ value: 8 }, true), frame), 8],
    ['after the frame header, before the scan', jpeg(soi, frame, sixBe), 6],
    ['after another APP1 segment', jpeg(soi, [0xff, 0xe1, 0x00, 0x06, 0x68, 0x74, 0x74, 0x70], exifSegment({ value: 3 }, false), frame), 3],
    ['only the first EXIF segment counts', jpeg(soi, exifSegment({ value: 5 }, true), sixBe, frame), 5],
    ['no EXIF segment', jpeg(soi, frame, scan), 1],
    ['after the scan', jpeg(soi, frame, scan, sixLe), 1],
    ['not a JPEG', jpeg([0x89, 0x50, 0x4e, 0x47], sixLe), 1],
    ['empty', jpeg(), 1],
    ['value 0', jpeg(soi, exifSegment({ value: 0 }, false), frame), 1],
    ['value 9', jpeg(soi, exifSegment({ value: 9 }, true), frame), 1],
    ['other tag only', jpeg(soi, exifSegment({ tag: 0x0110, value: 6 }, false), frame), 1],
    ['LONG instead of SHORT', jpeg(soi, exifSegment({ type: 4, value: 6 }, false), frame), 1],
    ['two values', jpeg(soi, exifSegment({ count: 2, value: 6 }, true), frame), 1],
    ['unknown byte order', jpeg(soi, patched(sixLe, 10, [0x49, 0x4d]), frame), 1],
    ['no TIFF mark', jpeg(soi, patched(sixLe, 12, [43, 0]), frame), 1],
    ['directory past the end', jpeg(soi, patched(sixLe, 14, [0xf0, 0xff, 0xff, 0xff]), frame), 1],
    ['directory count cut by the segment end', jpeg(soi, patched(sixLe, 14, [25, 0, 0, 0]), frame), 1],
    ['entry count larger than the data', jpeg(soi, patched(sixLe, 18, [0xff, 0xff])), 6],
    ['entry cut short', jpeg(soi, sixBe.slice(0, 28)), 1],
    ['segment length past the end of the file', jpeg(soi, sixBe.slice(0, 32)), 6],
    ['segment length shorter than the EXIF mark', jpeg(soi, patched(sixLe, 2, [0, 5]), frame), 1],
    ['segment length below 2', jpeg(soi, [0xff, 0xe1, 0x00, 0x01], sixLe), 1],
  ])('%s', (_name, data, expected) => {
    expect(jpegOrientation(data)).toBe(expected);
  });
});

/** A PNG header and chunks, without image data worth decoding: enough for the alpha check. */
function pngWith(colourType: number, chunks: string[]): Uint8Array {
  const chunk = (type: string, data: number[]) => {
    const body = Buffer.from([...Buffer.from(type, 'latin1'), ...data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), 8 + data.length);
    return out;
  };
  return Uint8Array.from(
    Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      chunk('IHDR', [0, 0, 0, 1, 0, 0, 0, 1, 8, colourType, 0, 0, 0]),
      ...chunks.map((type) => chunk(type, type === 'tRNS' ? [0, 0] : [])),
    ]),
  );
}

describe('pngHasAlpha', () => {
  it.each<[string, Uint8Array, boolean]>([
    ['RGB', pngWith(2, ['IDAT', 'IEND']), false],
    ['grey', pngWith(0, ['IDAT', 'IEND']), false],
    ['palette', pngWith(3, ['PLTE', 'IDAT', 'IEND']), false],
    ['RGB with alpha', pngWith(6, ['IDAT', 'IEND']), true],
    ['grey with alpha', pngWith(4, ['IDAT', 'IEND']), true],
    ['palette with a transparent entry', pngWith(3, ['PLTE', 'tRNS', 'IDAT', 'IEND']), true],
    ['RGB with a transparent colour', pngWith(2, ['tRNS', 'IDAT']), true],
    ['tRNS only after the image data', pngWith(2, ['IDAT', 'tRNS']), false],
    ['chunks cut short', pngWith(2, ['tRNS']).subarray(0, 40), false],
    ['not a PNG', Uint8Array.from(soi.concat(frame)), false],
  ])('%s', (_name, data, expected) => {
    expect(pngHasAlpha(data)).toBe(expected);
  });
});

/** The page's size and the operands of the first `cm` of its saved content. */
async function pageMatrix(pdf: Uint8Array): Promise<{ size: number[]; matrix: number[] }> {
  const doc = await PDFDocument.load(pdf);
  const page = doc.getPage(0);
  const contents = page.node.Contents();
  const streams = contents instanceof PDFArray ? contents.asArray().map((ref) => doc.context.lookup(ref)) : [contents];
  const text = streams
    .map((stream) => {
      const raw = stream as PDFRawStream;
      return (raw.dict.get(PDFName.of('Filter')) ? inflateSync(raw.contents) : Buffer.from(raw.contents)).toString('latin1');
    })
    .join('\n');
  const match = /((?:-?[\d.]+\s+){6})cm/.exec(text);
  if (!match) throw new Error(`no cm in ${text}`);
  return { size: [page.getWidth(), page.getHeight()], matrix: match[1].trim().split(/\s+/).map(Number) };
}

type Corner = 'top-left' | 'top-right' | 'bottom-left' | 'bottom-right';

/** Where a point of the image's unit square lands on a page of width × height, by corner. */
function cornerOf(matrix: number[], [u, v]: [number, number], width: number, height: number): Corner {
  const [a, b, c, d, e, f] = matrix;
  const x = a * u + c * v + e;
  const y = b * u + d * v + f;
  expect([0, width]).toContain(Math.round(x * 1000) / 1000);
  expect([0, height]).toContain(Math.round(y * 1000) / 1000);
  return `${y === 0 ? 'bottom' : 'top'}-${x === 0 ? 'left' : 'right'}` as Corner;
}

describe('an oriented JPEG on its page', () => {
  // Where the stored image's top-left and top-right corners belong in an upright view.
  it.each<[ExifOrientation, [number, number], Corner, Corner]>([
    [1, [30, 20], 'top-left', 'top-right'],
    [2, [30, 20], 'top-right', 'top-left'],
    [3, [30, 20], 'bottom-right', 'bottom-left'],
    [4, [30, 20], 'bottom-left', 'bottom-right'],
    [5, [20, 30], 'top-left', 'bottom-left'],
    [6, [20, 30], 'top-right', 'bottom-right'],
    [7, [20, 30], 'bottom-right', 'top-right'],
    [8, [20, 30], 'bottom-left', 'top-left'],
  ])('orientation %i: page %j, stored top-left at the %s, top-right at the %s', async (orientation, size, topLeft, topRight) => {
    const bytes = jpeg(soi, exifSegment({ value: orientation }, orientation % 2 === 0), frame, eoi);
    const doc = await PDFDocument.create();
    const toPng = vi.fn();
    const placed = await embedImage(doc, 'jpeg', async () => bytes, toPng);
    expect(toPng).not.toHaveBeenCalled();
    expect([placed.width, placed.height]).toEqual(size);
    // Half size, as the Merge and Organise page rule may make it: the drawing follows the page.
    addImagePage(doc, placed, { width: size[0] / 2, height: size[1] / 2 });
    const { size: page, matrix } = await pageMatrix(await doc.save());
    expect(page).toEqual([size[0] / 2, size[1] / 2]);
    // The unit square's (0, 1) is the stored image's top-left corner, (1, 1) its top-right.
    expect(cornerOf(matrix, [0, 1], page[0], page[1])).toBe(topLeft);
    expect(cornerOf(matrix, [1, 1], page[0], page[1])).toBe(topRight);
  });
});

describe('embedImage and transparency', () => {
  const opaque = pngWith(2, ['IDAT', 'IEND']);
  it.each<[string, 'png' | null, Uint8Array, boolean]>([
    ['an opaque PNG goes in as it is', 'png', opaque, false],
    ['a PNG with alpha is redrawn over white', 'png', pngWith(6, ['IDAT', 'IEND']), true],
    ['a PNG with a transparent palette entry is redrawn', 'png', pngWith(3, ['PLTE', 'tRNS', 'IDAT', 'IEND']), true],
    ['any other kind is redrawn', null, Uint8Array.from([1, 2, 3]), true],
  ])('%s', async (_name, kind, data, redrawn) => {
    const doc = await PDFDocument.create();
    const embedPng = vi.spyOn(doc, 'embedPng').mockImplementation(async () => ({ width: 1, height: 1 }) as never);
    const redraw = Uint8Array.from([9]);
    const toPng = vi.fn().mockResolvedValue(redraw);
    const placed = await embedImage(doc, kind, async () => data, toPng);
    expect(toPng).toHaveBeenCalledTimes(redrawn ? 1 : 0);
    expect(embedPng).toHaveBeenCalledWith(redrawn ? redraw : data);
    expect(placed.orientation).toBe(1);
  });
});
