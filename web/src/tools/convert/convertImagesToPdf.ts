import { callCommand, CommandFailure, replyCount } from '../../lib/commandFailure';
import { embedKindOfName } from '../../lib/intake/imagePage';
import { pngHasAlpha } from '../../lib/intake/pngAlpha';
import { redrawAsPng } from '../../lib/intake/redrawAsPng';
import type { ConvertBridge, ImagesToPdfResult } from './convertBridge';
import { assembleImagesPdfInWorker } from '../../work/pdfWork';
import type { EmbeddableImage } from './assembleImagesPdf';

export interface ImageSource {
  data: Uint8Array;
  filename: string;
}

export type ConvertProgress = (progress: number) => void;

const COMMAND = 'images_to_pdf_bytes';

/** Desktop mode: the native command writes one PDF with a page per image at `outputPath`. */
async function convertImagesViaCommand(
  images: readonly ImageSource[],
  outputPath: string,
  onProgress: ConvertProgress,
  bridge: ConvertBridge,
): Promise<ImagesToPdfResult> {
  onProgress(0.1);
  // The bridge writes each buffer as a number array in place; nothing is copied here.
  const payload = images.map(({ data, filename }) => ({ data, filename }));
  onProgress(0.3);
  const reply = await callCommand(bridge.call, COMMAND, { images: payload, outputPath });
  if (reply === null || typeof reply !== 'object') throw new CommandFailure(COMMAND, 'reply is not a record');
  const record = reply as Record<string, unknown>;
  if (typeof record.outputPath !== 'string') throw new CommandFailure(COMMAND, 'reply has no path');
  const result = {
    outputPath: record.outputPath,
    pageCount: replyCount(COMMAND, record.pageCount),
    totalSize: replyCount(COMMAND, record.totalSize),
  };
  onProgress(1);
  return result;
}

/** Redraws an image the PDF library cannot embed (WebP, BMP, GIF...) as PNG. */
function imageBytesToPng(data: Uint8Array, filename: string): Promise<Uint8Array> {
  return redrawAsPng(new Blob([data as Uint8Array<ArrayBuffer>]), {
    load: `Failed to load ${filename}`,
    export: 'Canvas PNG export failed',
  });
}

/**
 * Browser mode: builds the PDF, one page per image, and hands it to `download` as
 * "converted.pdf". Images of other kinds, and PNGs that may be transparent, are redrawn as PNG
 * over white here, where a canvas is at hand; the document itself is made by `assemble` (in the
 * worker).
 */
export async function convertImagesInBrowser(
  images: readonly ImageSource[],
  onProgress: ConvertProgress,
  download: (pdf: Uint8Array, name: string) => Promise<unknown>,
  toPng: (data: Uint8Array, filename: string) => Promise<Uint8Array> = imageBytesToPng,
  assemble: (images: EmbeddableImage[], onProgress: ConvertProgress) => Promise<Uint8Array> = assembleImagesPdfInWorker,
): Promise<ImagesToPdfResult> {
  const embeddable: EmbeddableImage[] = [];
  for (const { data, filename } of images) {
    const kind = embedKindOfName(filename);
    // A PNG that may be transparent is laid over white here too: the worker has no canvas.
    const direct = kind === 'jpeg' || (kind === 'png' && !pngHasAlpha(data)) ? kind : null;
    embeddable.push(direct ? { kind: direct, data } : { kind: 'png', data: await toPng(data, filename) });
  }
  const pdf = await assemble(embeddable, onProgress);
  await download(pdf, 'converted.pdf');
  return { outputPath: 'converted.pdf', pageCount: images.length, totalSize: pdf.length };
}

/** One PDF of all images at `outputPath`: by the native command on the desktop, else in the page. */
export function convertImagesToPdf(
  images: readonly ImageSource[],
  outputPath: string,
  onProgress: ConvertProgress,
  bridge: ConvertBridge,
  download: (pdf: Uint8Array, name: string) => Promise<unknown>,
): Promise<ImagesToPdfResult> {
  return bridge.isDesktop()
    ? convertImagesViaCommand(images, outputPath, onProgress, bridge)
    : convertImagesInBrowser(images, onProgress, download);
}
