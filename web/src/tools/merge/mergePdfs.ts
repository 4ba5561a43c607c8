import { PDFDocument } from 'pdf-lib';
import { copyPagesWithProgress, loadPdf, phase, rising, saveWithProgress } from '../../work/pdfProgress';

export interface MergeInput {
  buffer: ArrayBuffer;
  /** "all", or 0-based page indices in ascending order. */
  selection: 'all' | readonly number[];
}

/** Share of the progress bar taken by loading and copying; writing the file takes the rest. */
export const COPY_SHARE = 0.5;

/**
 * Joins the chosen pages of every input, in input order, into one new PDF. Each source is loaded
 * once and its pages are copied with one copier; progress moves with every page copied and while
 * the result is written, also past an input that adds no page. An encrypted source is refused
 * by the library.
 */
export async function mergePdfs(
  inputs: readonly MergeInput[],
  onProgress?: (progress: number) => void,
): Promise<Uint8Array> {
  const report = rising(onProgress);
  const merged = await PDFDocument.create();
  const copying = phase(report, 0, COPY_SHARE);
  for (const [i, input] of inputs.entries()) {
    const source = await loadPdf(input.buffer);
    const indices = input.selection === 'all' ? source.getPageIndices() : [...input.selection];
    const share = phase(copying, i / inputs.length, (i + 1) / inputs.length);
    if (indices.length > 0) await copyPagesWithProgress(merged, source, indices, (page) => merged.addPage(page), share);
    share?.(1);
  }
  return saveWithProgress(merged, phase(report, COPY_SHARE, 1));
}
