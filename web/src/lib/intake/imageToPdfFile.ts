import { PDFDocument, type PDFImage } from 'pdf-lib';
import type { DocumentFile } from './documentFile';
import { extensionOf } from '../fileNames';
import { randomId } from '../randomId';

export const A4_WIDTH_PT = 595;
export const A4_HEIGHT_PT = 842;
/** 72 points per inch over 96 pixels per inch. */
export const PT_PER_PX = 0.75;

export type DirectEmbedKind = 'png' | 'jpeg' | null;

/** PNG and JPEG go into the PDF as they are; every other kind is redrawn as PNG first. */
export function directEmbedKind(file: Pick<File, 'name' | 'type'>): DirectEmbedKind {
  const type = file.type.toLowerCase();
  if (type === 'image/png') return 'png';
  if (type === 'image/jpeg') return 'jpeg';
  const ext = extensionOf(file.name);
  if (ext === '.png') return 'png';
  if (ext === '.jpg' || ext === '.jpeg') return 'jpeg';
  return null;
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

export function loadImageElement(file: File): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(file);
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      URL.revokeObjectURL(url);
      resolve(image);
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error(`"${file.name}" could not be loaded as an image.`));
    };
    image.src = url;
  });
}

export async function redrawImageAsPng(
  file: File,
): Promise<{ png: Uint8Array; width: number; height: number }> {
  const image = await loadImageElement(file);
  const canvas = document.createElement('canvas');
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Could not create canvas context');
  context.drawImage(image, 0, 0);
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob) throw new Error('Canvas export failed');
  return { png: new Uint8Array(await blob.arrayBuffer()), width: image.naturalWidth, height: image.naturalHeight };
}

async function embedImage(doc: PDFDocument, file: File): Promise<{ image: PDFImage; width: number; height: number }> {
  const kind = directEmbedKind(file);
  if (kind) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const image = kind === 'png' ? await doc.embedPng(bytes) : await doc.embedJpg(bytes);
    return { image, width: image.width, height: image.height };
  }
  const { png, width, height } = await redrawImageAsPng(file);
  return { image: await doc.embedPng(png), width, height };
}

export async function imageToPdfFile(file: File): Promise<DocumentFile> {
  const doc = await PDFDocument.create();
  const { image, width, height } = await embedImage(doc, file);
  const size = fitImagePage(width, height);
  const page = doc.addPage([size.width, size.height]);
  page.drawImage(image, { x: 0, y: 0, width: size.width, height: size.height });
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
