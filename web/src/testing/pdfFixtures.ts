// PDFs made on the spot for the tools' tests. Page i of a fixture is (200 + i) points wide, so a
// page's width tells which source page it came from.
import { PDFDocument, PDFName, PDFNumber, degrees } from 'pdf-lib';

export const pageWidthOf = (sourceIndex: number) => 200 + sourceIndex;

export interface FixtureOptions {
  /** Rotation written on each page's own dictionary, by source index. */
  rotations?: Record<number, number>;
}

export async function makePdf(pageCount: number, options: FixtureOptions = {}): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pageCount; i += 1) {
    const page = doc.addPage([pageWidthOf(i), 300]);
    const rotation = options.rotations?.[i];
    if (rotation !== undefined) page.setRotation(degrees(rotation));
  }
  return doc.save();
}

/**
 * Pages whose media box and rotation sit only on the page tree's root, so a page inherits them.
 */
export async function makeInheritingPdf(pageCount: number, mediaBox: number[], rotate: number): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pageCount; i += 1) {
    const page = doc.addPage();
    page.node.delete(PDFName.of('MediaBox'));
  }
  const root = doc.catalog.Pages();
  root.set(PDFName.of('MediaBox'), doc.context.obj(mediaBox));
  root.set(PDFName.of('Rotate'), PDFNumber.of(rotate));
  return doc.save();
}

/** A document with an encryption dictionary, which the library refuses to load by default. */
export async function makeEncryptedPdf(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  doc.addPage();
  doc.context.trailerInfo.Encrypt = doc.context.register(
    doc.context.obj({ Filter: 'Standard', V: 1, R: 2, P: -4, O: 'x'.repeat(32), U: 'x'.repeat(32) }),
  );
  return doc.save();
}

export function toArrayBuffer(bytes: Uint8Array): ArrayBuffer {
  return bytes.slice().buffer as ArrayBuffer;
}

/** Widths of the pages of a PDF in order, for telling which source pages it holds. */
export async function pageWidths(bytes: Uint8Array): Promise<number[]> {
  const doc = await PDFDocument.load(bytes);
  return doc.getPages().map((page) => page.getWidth());
}
