// Photos upright and transparency over white, in Chromium in browser mode: oriented JPEGs, a
// transparent PNG and a transparent GIF become pages on the Convert screen and in Merge; the listed sizes, the page
// sizes and the colours poppler draws at the corners must agree with an upright view.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { PDFDocument, PDFName, PDFStream } from 'pdf-lib';
import { rgbaPngBytes } from './imageFixtures.mjs';
import { chooseFiles, downloadOf, openTool } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

/** A 64 × 32 JPEG by the browser's encoder: blue, with its top-left quadrant red. */
async function quadrantJpeg(helper) {
  const base64 = await helper.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 64;
    canvas.height = 32;
    const context = canvas.getContext('2d');
    context.fillStyle = '#0000ff';
    context.fillRect(0, 0, 64, 32);
    context.fillStyle = '#ff0000';
    context.fillRect(0, 0, 32, 16);
    return canvas.toDataURL('image/jpeg', 0.95).split(',')[1];
  });
  return Buffer.from(base64, 'base64');
}

/** `jpeg` with an EXIF segment after its start marker holding only the orientation tag. */
function withOrientation(jpeg, orientation, bigEndian) {
  const tiff = Buffer.alloc(26);
  const u16 = (value, at) => (bigEndian ? tiff.writeUInt16BE(value, at) : tiff.writeUInt16LE(value, at));
  const u32 = (value, at) => (bigEndian ? tiff.writeUInt32BE(value, at) : tiff.writeUInt32LE(value, at));
  tiff.write(bigEndian ? 'MM' : 'II', 0, 'latin1');
  u16(42, 2);
  u32(8, 4);
  u16(1, 8);
  u16(0x0112, 10);
  u16(3, 12);
  u32(1, 14);
  u16(orientation, 18);
  const head = Buffer.from([0xff, 0xe1, 0, 0, 0x45, 0x78, 0x69, 0x66, 0, 0]);
  head.writeUInt16BE(2 + 6 + tiff.length, 2);
  return Buffer.concat([jpeg.subarray(0, 2), head, tiff, jpeg.subarray(2)]);
}

/** A 2 × 1 GIF89a: a red pixel, then a transparent one whose palette colour is blue. */
function transparentGif() {
  return Buffer.from([
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
    0xff, 0x00, 0x00, 0x00, 0x00, 0xff,
    0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x01, 0x00, // index 1 is transparent
    0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,
    0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b,
  ]);
}

// Where the red quadrant belongs in an upright view of each orientation, and the upright size.
const orientations = [
  [1, 64, 32, 'top-left'],
  [2, 64, 32, 'top-right'],
  [3, 64, 32, 'bottom-right'],
  [4, 64, 32, 'bottom-left'],
  [5, 32, 64, 'top-left'],
  [6, 32, 64, 'top-right'],
  [7, 32, 64, 'bottom-right'],
  [8, 32, 64, 'bottom-left'],
].map(([orientation, width, height, red]) => ({ name: `o${orientation}.jpg`, orientation, width, height, red }));

setUpToolTests({
  documents: async (started) => {
    const helper = await started.newPage();
    const jpeg = await quadrantJpeg(helper);
    await helper.close();
    // 8 × 8: opaque red on the left half, fully transparent blue on the right.
    const clearPng = rgbaPngBytes(8, 8, (x) => (x < 4 ? [255, 0, 0, 255] : [0, 0, 255, 0]));
    const documents = { 'clear.png': clearPng, 'clear.gif': transparentGif() };
    for (const { name, orientation } of orientations) documents[name] = withOrientation(jpeg, orientation, orientation % 2 === 0);
    return documents;
  },
});

/** Page `index` of a PDF as poppler draws it at `dpi`: width, height and pixel(x, y) as [r, g, b]. */
function renderPage(pdfPath, index, dpi) {
  const ppm = execFileSync('pdftoppm', ['-f', String(index + 1), '-l', String(index + 1), '-r', String(dpi), '-singlefile', pdfPath]);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.toString('latin1', 0, 32));
  assert.ok(header, 'a binary PPM');
  const [width, height] = [Number(header[1]), Number(header[2])];
  const start = header[0].length;
  return { width, height, pixel: (x, y) => [...ppm.subarray(start + 3 * (y * width + x), start + 3 * (y * width + x) + 3)] };
}

/** Which quadrant of a rendered page is red; every other quadrant must be blue. */
function redQuadrant({ width, height, pixel }) {
  const quadrants = {
    'top-left': pixel(Math.floor(width / 4), Math.floor(height / 4)),
    'top-right': pixel(Math.floor((3 * width) / 4), Math.floor(height / 4)),
    'bottom-left': pixel(Math.floor(width / 4), Math.floor((3 * height) / 4)),
    'bottom-right': pixel(Math.floor((3 * width) / 4), Math.floor((3 * height) / 4)),
  };
  const red = Object.keys(quadrants).filter((q) => quadrants[q][0] > 200 && quadrants[q][2] < 60);
  const blue = Object.keys(quadrants).filter((q) => quadrants[q][2] > 200 && quadrants[q][0] < 60);
  assert.equal(red.length + blue.length, 4, `red or blue quadrants: ${JSON.stringify(quadrants)}`);
  assert.equal(red.length, 1, `one red quadrant: ${JSON.stringify(quadrants)}`);
  return red[0];
}

/** Whether any image of the document keeps a soft mask: transparency must be flattened instead. */
const hasSoftMask = (doc) =>
  doc.context.enumerateIndirectObjects().some(([, object]) => object instanceof PDFStream && object.dict.has(PDFName.of('SMask')));

const pageSizes = (doc) => doc.getPages().map((p) => [p.getWidth(), p.getHeight()]);

describe('Oriented and transparent images in browser mode', () => {
  it('Convert lists, pages and draws each photo upright, and a transparent PNG over white', async () => {
    await openTool(page, 'Convert');
    await chooseFiles(page, [...orientations.map(({ name }) => files.path(name)), files.path('clear.png'), files.path('clear.gif')]);
    await page.getByText('10 images', { exact: true }).waitFor();
    const listed = await page.getByTestId('image-entry').locator('.text-xs').allTextContents();
    assert.deepEqual(
      listed.map((text) => text.split(' · ')[0]),
      [...orientations.map(({ width, height }) => `${width}×${height}`), '8×8', '2×1'],
    );
    const saved = await downloadOf(page, files.dir, () => page.getByRole('button', { name: 'Save as one PDF — 10 images' }).click());
    const doc = await PDFDocument.load(await readFile(saved.path));
    assert.deepEqual(pageSizes(doc), [...orientations.map(({ width, height }) => [width, height]), [8, 8], [2, 1]]);
    for (const [i, { orientation, red }] of orientations.entries()) {
      assert.equal(redQuadrant(renderPage(saved.path, i, 72)), red, `orientation ${orientation}`);
    }
    assert.equal(hasSoftMask(doc), false);
    const clear = renderPage(saved.path, 8, 72);
    assert.deepEqual(clear.pixel(1, 4), [255, 0, 0]);
    assert.deepEqual(clear.pixel(6, 4), [255, 255, 255]);
    const redrawn = renderPage(saved.path, 9, 720);
    assert.deepEqual(redrawn.pixel(5, 5), [255, 0, 0]);
    assert.deepEqual(redrawn.pixel(15, 5), [255, 255, 255]);
  });

  it('Merge takes an oriented photo and a transparent PNG as upright pages on white', async () => {
    await openTool(page, 'Merge');
    await chooseFiles(page, [files.path('o6.jpg'), files.path('o8.jpg'), files.path('clear.png')]);
    await page.getByTestId('merge-file-card').nth(2).waitFor();
    await page.getByRole('button', { name: /^Merge \d+ pages from \d+ files$/ }).click();
    const saved = await downloadOf(page, files.dir, () => page.getByRole('textbox', { name: 'File name' }).press('Enter'));
    const doc = await PDFDocument.load(await readFile(saved.path));
    // 96 pixels to the inch: 32 × 64 upright pixels are 24 × 48 points.
    assert.deepEqual(pageSizes(doc), [[24, 48], [24, 48], [6, 6]]);
    assert.equal(redQuadrant(renderPage(saved.path, 0, 144)), 'top-right');
    assert.equal(redQuadrant(renderPage(saved.path, 1, 144)), 'bottom-left');
    assert.equal(hasSoftMask(doc), false);
    const clear = renderPage(saved.path, 2, 144);
    assert.deepEqual(clear.pixel(2, 6), [255, 0, 0]);
    assert.deepEqual(clear.pixel(10, 6), [255, 255, 255]);
  });
});

