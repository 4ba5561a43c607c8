import { PDFDocument } from 'pdf-lib';
import type { DocumentFile } from './documentFile';
import { addImagePage, embedImage, embedKindOfName, type DirectEmbedKind } from './imagePage';
import { redrawAsPng } from './redrawAsPng';
import { randomId } from '../randomId';

const A4_WIDTH_PT = 595;
const A4_HEIGHT_PT = 842;
/** 72 points per inch over 96 pixels per inch. */
const PT_PER_PX = 0.75;

/** PNG and JPEG go into the PDF as they are; every other kind is redrawn as PNG first. */
export function directEmbedKind(file: Pick<File, 'name' | 'type'>): DirectEmbedKind {
  const type = file.type.toLowerCase();
  if (type === 'image/png') return 'png';
  if (type === 'image/jpeg') return 'jpeg';
  return embedKindOfName(file.name);
}

/** Page size in points: 96 dpi, shrunk (never enlarged) to fit inside A4 with the aspect kept. */
export function fitImagePage(widthPx: number, heightPx: number): { width: number; height: number } {
  let width = widthPx * PT_PER_PX;
  let height = heightPx * PT_PER_PX;
  if (width > A4_WIDTH_PT || height > A4_HEIGHT_PT) {
    const scale = Math.min(A4_WIDTH_PT / width, A4_HEIGHT_PT / height);
    width *= scale;
    height *= scale;
  }
  return { width, height };
}

export async function imageToPdfFile(file: File): Promise<DocumentFile> {
  const doc = await PDFDocument.create();
  const image = await embedImage(
    doc,
    directEmbedKind(file),
    async () => new Uint8Array(await file.arrayBuffer()),
    () => redrawAsPng(file, { load: `"${file.name}" could not be loaded as an image.`, export: 'Canvas export failed' }),
  );
  addImagePage(doc, image, fitImagePage(image.width, image.height));
  const saved = await doc.save();
  return {
    id: randomId(),
    name: file.name,
    pageCount: 1,
    sizeBytes: file.size,
    sourceType: 'image',
    arrayBuffer: saved.buffer.slice(saved.byteOffset, saved.byteOffset + saved.byteLength) as ArrayBuffer,
  };
}
