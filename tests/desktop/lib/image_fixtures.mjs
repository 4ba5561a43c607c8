// Small image files of every kind the Convert screen takes, written here so no file needs to be
// committed, and readers of the PNG and JPEG headers the exports write. Each image is a two-colour
// checkerboard of 8-pixel squares, so every format stores it exactly.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { deflateSync } from 'node:zlib';
import { writePdf } from './pdf_documents.mjs';

const DARK = [0x20, 0x40, 0x80];
const LIGHT = [0xf0, 0xe0, 0x10];

function colourAt(x, y) {
  return ((x >> 3) + (y >> 3)) % 2 === 0 ? DARK : LIGHT;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

export function makePng(width, height) {
  const rows = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1);
    for (let x = 0; x < width; x++) rows.set(colourAt(x, y), row + 1 + x * 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // truecolour
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(rows)),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

// 24-bit uncompressed, rows bottom-up and padded to four bytes.
export function makeBmp(width, height) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const file = Buffer.alloc(54 + stride * height);
  file.write('BM', 0, 'latin1');
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10);
  file.writeUInt32LE(40, 14);
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26);
  file.writeUInt16LE(24, 28);
  file.writeUInt32LE(stride * height, 34);
  for (let y = 0; y < height; y++) {
    const row = 54 + (height - 1 - y) * stride;
    for (let x = 0; x < width; x++) {
      const [r, g, b] = colourAt(x, y);
      file[row + x * 3] = b;
      file[row + x * 3 + 1] = g;
      file[row + x * 3 + 2] = r;
    }
  }
  return file;
}

// Writes values of `bits` bits each, least significant bit first (GIF's LZW and WebP's VP8L).
class BitWriter {
  bytes = [];
  current = 0;
  used = 0;
  write(value, bits) {
    for (let i = 0; i < bits; i++) {
      this.current |= ((value >> i) & 1) << this.used;
      if (++this.used === 8) {
        this.bytes.push(this.current);
        this.current = 0;
        this.used = 0;
      }
    }
  }
  finish() {
    if (this.used > 0) this.bytes.push(this.current);
    return Buffer.from(this.bytes);
  }
}

// GIF89a with a four-colour table. The LZW stream sends a clear code before every pixel, so its
// codes stay three bits wide and no dictionary entry is ever used.
export function makeGif(width, height) {
  const CLEAR = 4;
  const END = 5;
  const lzw = new BitWriter();
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      lzw.write(CLEAR, 3);
      lzw.write(colourAt(x, y) === DARK ? 0 : 1, 3);
    }
  }
  lzw.write(END, 3);
  const data = lzw.finish();
  const blocks = [];
  for (let i = 0; i < data.length; i += 255) {
    const block = data.subarray(i, i + 255);
    blocks.push(Buffer.from([block.length]), block);
  }
  const screen = Buffer.alloc(7);
  screen.writeUInt16LE(width, 0);
  screen.writeUInt16LE(height, 2);
  screen[4] = 0x81; // global colour table of 2^(1+1) entries
  const image = Buffer.alloc(10);
  image[0] = 0x2c;
  image.writeUInt16LE(width, 5);
  image.writeUInt16LE(height, 7);
  return Buffer.concat([
    Buffer.from('GIF89a', 'latin1'),
    screen,
    Buffer.from([...DARK, ...LIGHT, 0, 0, 0, 0xff, 0xff, 0xff]),
    image,
    Buffer.from([2]), // LZW minimum code size
    ...blocks,
    Buffer.from([0, 0x3b]),
  ]);
}

// Lossless WebP (VP8L) without transforms or back references: each channel's prefix code is a
// "simple" code of one or two symbols, so a pixel costs one bit per channel that changes.
export function makeWebp(width, height) {
  const bits = new BitWriter();
  bits.write(0x2f, 8);
  bits.write(width - 1, 14);
  bits.write(height - 1, 14);
  bits.write(0, 1); // no alpha
  bits.write(0, 3); // version
  bits.write(0, 1); // no transform
  bits.write(0, 1); // no colour cache
  bits.write(0, 1); // no meta prefix codes
  const twoSymbols = (a, b) => {
    const [low, high] = a < b ? [a, b] : [b, a];
    bits.write(1, 1); // simple code
    bits.write(1, 1); // two symbols
    bits.write(1, 1); // the first takes eight bits
    bits.write(low, 8);
    bits.write(high, 8);
  };
  const oneSymbol = (value) => {
    bits.write(1, 1);
    bits.write(0, 1);
    bits.write(1, 1);
    bits.write(value, 8);
  };
  // Green, red, blue, alpha, distance.
  twoSymbols(DARK[1], LIGHT[1]);
  twoSymbols(DARK[0], LIGHT[0]);
  twoSymbols(DARK[2], LIGHT[2]);
  oneSymbol(0xff);
  oneSymbol(0);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [r, g, b] = colourAt(x, y);
      const other = colourAt(x, y) === DARK ? LIGHT : DARK;
      // Code 0 is the smaller symbol of each pair.
      bits.write(g < other[1] ? 0 : 1, 1);
      bits.write(r < other[0] ? 0 : 1, 1);
      bits.write(b < other[2] ? 0 : 1, 1);
    }
  }
  let vp8l = bits.finish();
  const chunkSize = vp8l.length;
  if (vp8l.length % 2 === 1) vp8l = Buffer.concat([vp8l, Buffer.alloc(1)]);
  const chunkHead = Buffer.alloc(8);
  chunkHead.write('VP8L', 0, 'latin1');
  chunkHead.writeUInt32LE(chunkSize, 4);
  const riff = Buffer.alloc(12);
  riff.write('RIFF', 0, 'latin1');
  riff.writeUInt32LE(4 + 8 + vp8l.length, 4);
  riff.write('WEBP', 8, 'latin1');
  return Buffer.concat([riff, chunkHead, vp8l]);
}

// A baseline JPEG, drawn by pdftoppm from a one-page PDF holding the PNG's pixels, or those of
// `colour(x, y)`.
export function makeJpeg(width, height, colour = colourAt) {
  const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-jpeg-'));
  try {
    const pixels = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) pixels.set(colour(x, y), (y * width + x) * 3);
    const pdf = path.join(scratch, 'page.pdf');
    writeFileSync(pdf, onePageImagePdf(width, height, pixels));
    execFileSync('pdftoppm', ['-jpeg', '-singlefile', '-scale-to-x', String(width), '-scale-to-y', String(height), pdf, path.join(scratch, 'page')]);
    return readFileSync(path.join(scratch, 'page.jpg'));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// `jpeg` with an EXIF segment right after its start marker holding only the orientation tag.
export function withOrientation(jpeg, orientation) {
  const tiff = Buffer.alloc(26);
  tiff.write('MM', 0, 'latin1');
  tiff.writeUInt16BE(42, 2);
  tiff.writeUInt32BE(8, 4);
  tiff.writeUInt16BE(1, 8);
  tiff.writeUInt16BE(0x0112, 10);
  tiff.writeUInt16BE(3, 12);
  tiff.writeUInt32BE(1, 14);
  tiff.writeUInt16BE(orientation, 18);
  const head = Buffer.from([0xff, 0xe1, 0, 0, 0x45, 0x78, 0x69, 0x66, 0, 0]);
  head.writeUInt16BE(2 + 6 + tiff.length, 2);
  return Buffer.concat([jpeg.subarray(0, 2), head, tiff, jpeg.subarray(2)]);
}

function onePageImagePdf(width, height, pixels) {
  return writePdf([
    { dict: '<< /Type /Catalog /Pages 2 0 R >>' },
    { dict: '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' },
    { dict: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} ${height}] /Resources << /XObject << /Im 5 0 R >> >> /Contents 4 0 R >>` },
    { dict: '<< >>', stream: Buffer.from(`q ${width} 0 0 ${height} 0 0 cm /Im Do Q`, 'latin1') },
    { dict: `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 >>`, stream: pixels },
  ]);
}

// Width and height from a PNG's IHDR or a JPEG's start-of-frame segment.
export function imageSize(bytes) {
  if (bytes.subarray(1, 4).toString('latin1') === 'PNG') {
    return { kind: 'png', width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
  }
  if (bytes[0] === 0xff && bytes[1] === 0xd8) {
    let at = 2;
    while (at + 9 < bytes.length) {
      if (bytes[at] !== 0xff) throw new Error(`bad JPEG marker at ${at}`);
      const marker = bytes[at + 1];
      const length = bytes.readUInt16BE(at + 2);
      // Start of frame: baseline, extended, progressive or lossless Huffman.
      if (marker >= 0xc0 && marker <= 0xc3) {
        return { kind: 'jpeg', width: bytes.readUInt16BE(at + 7), height: bytes.readUInt16BE(at + 5) };
      }
      at += 2 + length;
    }
    throw new Error('no JPEG frame header');
  }
  throw new Error('neither PNG nor JPEG');
}
