import { PDFDocument } from 'pdf-lib';

export interface MergeInput {
  buffer: ArrayBuffer;
  /** "all", or 0-based page indices in ascending order. */
  selection: 'all' | readonly number[];
}

/**
 * Joins the chosen pages of every input, in input order, into one new PDF. Each source is loaded
 * once and its pages are copied in one call; progress is reported after each input, also one
 * that adds no page. An encrypted source is refused by the library.
 */
export async function mergePdfs(
  inputs: readonly MergeInput[],
  onProgress?: (progress: number) => void,
): Promise<Uint8Array> {
  const merged = await PDFDocument.create();
  for (const [i, input] of inputs.entries()) {
    const source = await PDFDocument.load(input.buffer);
    const indices = input.selection === 'all' ? source.getPageIndices() : [...input.selection];
    if (indices.length > 0) {
      const pages = await merged.copyPages(source, indices);
      for (const page of pages) merged.addPage(page);
    }
    onProgress?.((i + 1) / inputs.length);
  }
  return merged.save();
}
