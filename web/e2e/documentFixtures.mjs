// Documents the browser tests and the thumbnail benchmark feed to the page, made on the spot:
// PDFs with pdf-lib, a password-protected one with qpdf, a 24-bit BMP by hand.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, PDFName, PDFRawStream, StandardFonts, rgb } from 'pdf-lib';

/** A PDF whose pages carry their number in large type, so thumbnails differ. */
export async function numberedPdf(pageCount, size = [300, 400]) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.HelveticaBold);
  for (let i = 1; i <= pageCount; i++) {
    const page = doc.addPage(size);
    page.drawRectangle({ x: 10, y: 10, width: size[0] - 20, height: size[1] - 20, borderColor: rgb(0.2, 0.3, 0.8), borderWidth: 4 });
    page.drawText(String(i), { x: 40, y: size[1] / 2, size: 96, font, color: rgb(0.1, 0.1, 0.1) });
  }
  return doc.save();
}

export function encryptedPdf(plain) {
  const dir = mkdtempSync(join(tmpdir(), 'folvane-fixture-'));
  try {
    writeFileSync(join(dir, 'plain.pdf'), plain);
    execFileSync('qpdf', ['--encrypt', 'user-secret', 'owner-secret', '256', '--', join(dir, 'plain.pdf'), join(dir, 'locked.pdf')]);
    return new Uint8Array(readFileSync(join(dir, 'locked.pdf')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Cut after its header and first objects: pdf-lib fails to parse it. */
export function truncatedPdf(plain) {
  return plain.slice(0, 200);
}

/** A bottom-up 24-bit BMP: red left half, blue right half. */
export function bmpImage(width, height) {
  const rowSize = Math.ceil((width * 3) / 4) * 4;
  const data = Buffer.alloc(54 + rowSize * height);
  data.write('BM', 0, 'ascii');
  data.writeUInt32LE(data.length, 2);
  data.writeUInt32LE(54, 10);
  data.writeUInt32LE(40, 14);
  data.writeInt32LE(width, 18);
  data.writeInt32LE(height, 22);
  data.writeUInt16LE(1, 26);
  data.writeUInt16LE(24, 28);
  data.writeUInt32LE(rowSize * height, 34);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const at = 54 + y * rowSize + x * 3;
      const [b, g, r] = x < width / 2 ? [0, 0, 255] : [255, 0, 0];
      data[at] = b;
      data[at + 1] = g;
      data[at + 2] = r;
    }
  }
  return new Uint8Array(data);
}

/** The filters of every image XObject in a PDF, in object order. */
export async function imageFilters(bytes) {
  const doc = await PDFDocument.load(bytes);
  const filters = [];
  for (const [, object] of doc.context.enumerateIndirectObjects()) {
    if (object instanceof PDFRawStream && String(object.dict.get(PDFName.of('Subtype'))) === '/Image') {
      filters.push(String(object.dict.get(PDFName.of('Filter'))));
    }
  }
  return filters;
}
