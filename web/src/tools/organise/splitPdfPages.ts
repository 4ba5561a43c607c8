import { PDFDocument } from 'pdf-lib';
import { loadPdf, saveWithProgress } from '../../work/pdfProgress';
import { addedRotation, applyAddedRotation, outputPageIndices, type OrganiseOptions } from './outputPages';

export interface SplitPageFile {
  /** 1-based position in the output order. */
  pageNumber: number;
  /** A one-page PDF. */
  data: Uint8Array;
}

/** One single-page PDF per kept page, in output order, made one after another. */
export async function splitPdfPages(document: ArrayBuffer | PDFDocument, options: OrganiseOptions): Promise<SplitPageFile[]> {
  const source = document instanceof PDFDocument ? document : await loadPdf(document);
  const order = outputPageIndices(options);
  const files: SplitPageFile[] = [];
  for (const [position, sourceIndex] of order.entries()) {
    // Reported before the page is made, so the label names the page in work.
    options.onProgress?.((position + 1) / order.length);
    const single = await PDFDocument.create();
    const [page] = await single.copyPages(source, [sourceIndex]);
    applyAddedRotation(page, addedRotation(options, sourceIndex));
    single.addPage(page);
    files.push({ pageNumber: position + 1, data: await saveWithProgress(single) });
  }
  return files;
}
