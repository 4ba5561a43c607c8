import type { PDFDocument, PDFImage } from 'pdf-lib';
import { extensionOf } from '../fileNames';

export type DirectEmbedKind = 'png' | 'jpeg' | null;

/** The kind a file name says it holds, when the PDF library can embed that kind as it is. */
export function embedKindOfName(name: string): DirectEmbedKind {
  const ext = extensionOf(name);
  if (ext === '.png') return 'png';
  if (ext === '.jpg' || ext === '.jpeg') return 'jpeg';
  return null;
}

/**
 * Embeds one image in `doc`: PNG and JPEG bytes go in as they are, any other kind is first
 * redrawn as PNG by `toPng`. The bytes are read only when they go in as they are.
 */
export async function embedImage(
  doc: PDFDocument,
  kind: DirectEmbedKind,
  bytes: () => Promise<Uint8Array>,
  toPng: () => Promise<Uint8Array>,
): Promise<PDFImage> {
  if (kind === 'jpeg') return doc.embedJpg(await bytes());
  return doc.embedPng(kind === 'png' ? await bytes() : await toPng());
}

/** Adds a page of `size` points (by default one point per pixel) with the image over all of it. */
export function addImagePage(
  doc: PDFDocument,
  image: PDFImage,
  size: { width: number; height: number } = { width: image.width, height: image.height },
): void {
  const page = doc.addPage([size.width, size.height]);
  page.drawImage(image, { x: 0, y: 0, width: size.width, height: size.height });
}
