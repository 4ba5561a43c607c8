// The page's PDF work, run in a worker. The tools keep their own document buffers: what goes to
// the worker is a copy it may take over, and what comes back is handed over, not copied.
import type { EmbeddableImage } from '../tools/convert/assembleImagesPdf';
import type { RasterPage } from '../tools/compress/pageRasterizer';
import type { MergeInput } from '../tools/merge/mergePdfs';
import type { OrganiseOptions } from '../tools/organise/outputPages';
import type { SplitPageFile } from '../tools/organise/splitPdfPages';
import { JobClient, type WorkerPort } from './jobClient';
import type { JobRunner } from './jobProtocol';
import { pdfJobs, type OrganiseChoice } from './pdfJobs';

function startPdfWorker(): WorkerPort {
  return new Worker(new URL('./pdfJobs.worker.ts', import.meta.url), { type: 'module', name: 'pdf-work' });
}

export const pdfWork = new JobClient(
  pdfJobs as unknown as Record<string, JobRunner<never>>,
  typeof Worker === 'undefined' ? null : startPdfWorker,
);

function choiceOf({ pageOrder, selectedPages, rotations }: OrganiseOptions): OrganiseChoice {
  return { pageOrder: [...pageOrder], selectedPages: selectedPages === 'all' ? 'all' : [...selectedPages], rotations: { ...rotations } };
}

export function mergePdfsInWorker(inputs: readonly MergeInput[], onProgress?: (fraction: number) => void): Promise<Uint8Array> {
  const copies = inputs.map(({ buffer, selection }) => ({
    buffer: buffer.slice(0),
    selection: selection === 'all' ? ('all' as const) : [...selection],
  }));
  return pdfWork.run('merge', { inputs: copies }, { onProgress, transfer: copies.map((input) => input.buffer) });
}

/**
 * `documentId` names a document the worker may have kept from intake; it is read again from the
 * bytes when the worker has not.
 */
export function organisePdfInWorker(bytes: ArrayBuffer, options: OrganiseOptions, documentId?: string): Promise<Uint8Array> {
  const copy = bytes.slice(0);
  return pdfWork.run('organise', { bytes: copy, documentId, choice: choiceOf(options) }, { onProgress: options.onProgress, transfer: [copy] });
}

export function splitPdfPagesInWorker(bytes: ArrayBuffer, options: OrganiseOptions, documentId?: string): Promise<SplitPageFile[]> {
  const copy = bytes.slice(0);
  return pdfWork.run('split', { bytes: copy, documentId, choice: choiceOf(options) }, { onProgress: options.onProgress, transfer: [copy] });
}

/**
 * The document's page count as the library reads it; fails as the library's load does. With
 * `keepAs` the worker keeps what it read for later saves of that document, until
 * `forgetKeptDocument`.
 */
export function countPdfPagesInWorker(bytes: ArrayBuffer, keepAs?: string): Promise<number> {
  const copy = bytes.slice(0);
  return pdfWork.run('countPages', { bytes: copy, keepAs }, { transfer: [copy] });
}

export function forgetKeptDocument(documentId: string): void {
  void pdfWork.run('forget', { documentId }).catch(() => {});
}

export function assembleImagesPdfInWorker(images: readonly EmbeddableImage[], onProgress?: (fraction: number) => void): Promise<Uint8Array> {
  const copies = images.map(({ kind, data }) => ({ kind, data: data.slice() }));
  return pdfWork.run('imagesToPdf', { images: copies }, { onProgress, transfer: copies.map((image) => image.data.buffer) });
}

/** The compressor's re-save of a document the Compress screen keeps: the worker gets a copy. */
export function resavePdfInWorker(input: Uint8Array): Promise<Uint8Array> {
  const copy = input.slice();
  return pdfWork.run('resave', { input: copy }, { transfer: [copy.buffer] });
}

/** The compressor's document of page images; each JPEG goes as a buffer of its own. */
export function pagesOfJpegsInWorker(pages: RasterPage[]): Promise<Uint8Array> {
  const owned = pages.map((page) => ({ ...page, jpeg: page.jpeg.slice() }));
  return pdfWork.run('jpegPages', { pages: owned }, { transfer: owned.map((page) => page.jpeg.buffer) });
}
