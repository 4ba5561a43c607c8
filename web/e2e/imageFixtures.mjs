// Images and an image-heavy PDF made on the spot for the Compress and Convert browser tests.
import { randomBytes } from 'node:crypto';
import { crc32, deflateSync } from 'node:zlib';
import { PDFDocument } from 'pdf-lib';

function pngChunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

/**
 * An 8-bit PNG of `channels` samples a pixel (3 RGB, 4 RGBA); `pixel(x, y)` gives them, by default
 * noise that deflate cannot shrink.
 */
function pngOf(width, height, channels, pixel) {
  const stride = 1 + width * channels;
  const rows = pixel ? Buffer.alloc(height * stride) : randomBytes(height * stride);
  for (let y = 0; y < height; y += 1) {
    rows[y * stride] = 0;
    if (pixel) {
      for (let x = 0; x < width; x += 1) rows.set(pixel(x, y), y * stride + 1 + x * channels);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, channels === 4 ? 6 : 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(rows)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

/** An RGB PNG; `pixel(x, y)` gives [r, g, b], by default noise that deflate cannot shrink. */
export const pngBytes = (width, height, pixel) => pngOf(width, height, 3, pixel);

/** An RGBA PNG; `pixel(x, y)` gives [r, g, b, a]. */
export const rgbaPngBytes = (width, height, pixel) => pngOf(width, height, 4, pixel);

/** A 2 x 1 GIF89a: a white and a black pixel. */
export function gifBytes() {
  return Buffer.from([
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
    0xff, 0xff, 0xff, 0x00, 0x00, 0x00,
    0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,
    0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b,
  ]);
}

/** A valid 1 x 1 grey TIFF, uncompressed; Chromium has no TIFF decoder. */
export function tiffBytes() {
  const entries = [
    [256, 3, 1, 1], // ImageWidth
    [257, 3, 1, 1], // ImageLength
    [258, 3, 1, 8], // BitsPerSample
    [259, 3, 1, 1], // Compression: none
    [262, 3, 1, 1], // Photometric: black is zero
    [273, 4, 1, 8 + 2 + 8 * 12 + 4], // StripOffsets: right after the IFD
    [278, 3, 1, 1], // RowsPerStrip
    [279, 4, 1, 1], // StripByteCounts
  ];
  const out = Buffer.alloc(8 + 2 + entries.length * 12 + 4 + 1);
  out.write('II', 0, 'latin1');
  out.writeUInt16LE(42, 2);
  out.writeUInt32LE(8, 4);
  out.writeUInt16LE(entries.length, 8);
  entries.forEach(([tag, type, count, value], i) => {
    const at = 10 + i * 12;
    out.writeUInt16LE(tag, at);
    out.writeUInt16LE(type, at + 2);
    out.writeUInt32LE(count, at + 4);
    if (type === 3) out.writeUInt16LE(value, at + 8);
    else out.writeUInt32LE(value, at + 8);
  });
  out[out.length - 1] = 0x80;
  return out;
}

/** Pages of US Letter, each covered by its own photo-like noisy image: big, and shrinkable only by re-encoding. */
export async function imageHeavyPdf(pages, side = 900) {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pages; i += 1) {
    const image = await doc.embedPng(pngBytes(side, side));
    const page = doc.addPage([612, 792]);
    page.drawImage(image, { x: 36, y: 126, width: 540, height: 540 });
    page.drawText(`Page ${i + 1}`, { x: 36, y: 720, size: 24 });
  }
  return doc.save();
}

/** A JPEG made by the browser's own encoder, as bytes. */
export async function jpegBytesFrom(page, width, height) {
  const base64 = await page.evaluate(
    ([w, h]) => {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      const context = canvas.getContext('2d');
      context.fillStyle = '#3366cc';
      context.fillRect(0, 0, w, h);
      return canvas.toDataURL('image/jpeg', 0.9).split(',')[1];
    },
    [width, height],
  );
  return Buffer.from(base64, 'base64');
}
