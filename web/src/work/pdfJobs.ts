// The PDF jobs the page hands to its worker, each a function of plain data. The same functions
// run on the page when no worker is at hand.
import { assembleImagesPdf, type EmbeddableImage } from '../tools/convert/assembleImagesPdf';
import { pagesOfJpegs, resavePdf } from '../tools/compress/compressAssembly';
import type { RasterPage } from '../tools/compress/pageRasterizer';
import { mergePdfs, type MergeInput } from '../tools/merge/mergePdfs';
import { organisePdf } from '../tools/organise/organisePdf';
import type { OrganiseOptions } from '../tools/organise/outputPages';
import { splitPdfPages, type SplitPageFile } from '../tools/organise/splitPdfPages';
import type { JobOutcome } from './jobProtocol';
import { loadPdf } from './pdfProgress';
import { PDFDocument } from 'pdf-lib';

/**
 * Documents read at intake and kept for the screen's saves, by document id, until the screen lets
 * them go. Copying pages only reads a source, so one read serves every save.
 */
const keptDocuments = new Map<string, PDFDocument>();

const sourceOf = (args: { bytes: ArrayBuffer; documentId?: string }) =>
  (args.documentId !== undefined && keptDocuments.get(args.documentId)) || args.bytes;

/** The organise choices without the callback, which cannot cross to the worker. */
export type OrganiseChoice = Omit<OrganiseOptions, 'onProgress'>;

/** A result's own buffer, handed over whole (a view on part of a buffer is copied out first). */
function own(bytes: Uint8Array): Uint8Array {
  return bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes : bytes.slice();
}

function bytesOutcome(bytes: Uint8Array): JobOutcome<Uint8Array> {
  const result = own(bytes);
  return { result, transfer: [result.buffer as ArrayBuffer] };
}

export const pdfJobs = {
  async merge(args: { inputs: MergeInput[] }, onProgress: (fraction: number) => void) {
    return bytesOutcome(await mergePdfs(args.inputs, onProgress));
  },
  async organise(
    args: { bytes: ArrayBuffer; documentId?: string; choice: OrganiseChoice },
    onProgress: (fraction: number) => void,
  ) {
    return bytesOutcome(await organisePdf(sourceOf(args), { ...args.choice, onProgress }));
  },
  async split(
    args: { bytes: ArrayBuffer; documentId?: string; choice: OrganiseChoice },
    onProgress: (fraction: number) => void,
  ): Promise<JobOutcome<SplitPageFile[]>> {
    const files = (await splitPdfPages(sourceOf(args), { ...args.choice, onProgress })).map((file) => ({
      ...file,
      data: own(file.data),
    }));
    return { result: files, transfer: files.map((file) => file.data.buffer as ArrayBuffer) };
  },
  async imagesToPdf(args: { images: EmbeddableImage[] }, onProgress: (fraction: number) => void) {
    return bytesOutcome(await assembleImagesPdf(args.images, onProgress));
  },
  async resave(args: { input: Uint8Array }) {
    return bytesOutcome(await resavePdf(args.input));
  },
  async jpegPages(args: { pages: RasterPage[] }) {
    return bytesOutcome(await pagesOfJpegs(args.pages));
  },
  /** Loads the document as intake does, to count its pages; keeps it when asked to. */
  async countPages(args: { bytes: ArrayBuffer; keepAs?: string }): Promise<JobOutcome<number>> {
    const doc = await loadPdf(args.bytes);
    const result = doc.getPageCount();
    if (args.keepAs !== undefined) keptDocuments.set(args.keepAs, doc);
    return { result, transfer: [] };
  },
  async forget(args: { documentId: string }): Promise<JobOutcome<null>> {
    keptDocuments.delete(args.documentId);
    return { result: null, transfer: [] };
  },
};
