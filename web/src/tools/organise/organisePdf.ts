import { PDFDocument, type PDFPage } from 'pdf-lib';
import { COPY_SHARE } from '../merge/mergePdfs';
import { copyPagesWithProgress, loadPdf, phase, rising, saveWithProgress } from '../../work/pdfProgress';
import { addedRotation, applyAddedRotation, outputPageIndices, type OrganiseOptions } from './outputPages';

/**
 * One PDF of the kept pages in output order, with the user's rotations applied. The source (its
 * bytes, or the document read from them, which is only read here) is loaded once and every kept page copied with one copier, as Merge does; progress moves with
 * each page and while the result is written.
 */
export async function organisePdf(document: ArrayBuffer | PDFDocument, options: OrganiseOptions): Promise<Uint8Array> {
  const report = rising(options.onProgress);
  const source = document instanceof PDFDocument ? document : await loadPdf(document);
  const output = await PDFDocument.create();
  const order = outputPageIndices(options);
  const place = (page: PDFPage, position: number) => {
    applyAddedRotation(page, addedRotation(options, order[position]));
    output.addPage(page);
  };
  await copyPagesWithProgress(output, source, order, place, phase(report, 0, COPY_SHARE));
  return saveWithProgress(output, phase(report, COPY_SHARE, 1));
}
