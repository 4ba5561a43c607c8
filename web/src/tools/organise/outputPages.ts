import { degrees, type PDFPage } from 'pdf-lib';

export interface OrganiseOptions {
  /** Output order as 0-based source page indices. */
  pageOrder: readonly number[];
  /** "all", or the 0-based source indices to keep. */
  selectedPages: 'all' | readonly number[];
  /** Rotation added by the user per source index: 90, 180 or 270. */
  rotations: Readonly<Record<number, number>>;
  onProgress?: (progress: number) => void;
}

const NO_PAGES_SELECTED = 'No pages selected. Please select at least one page.';

/** The source indices that go out, in output order; refuses an empty result. */
export function outputPageIndices(options: OrganiseOptions): number[] {
  const { pageOrder, selectedPages } = options;
  const kept = selectedPages === 'all' ? null : new Set(selectedPages);
  const output = kept ? pageOrder.filter((index) => kept.has(index)) : [...pageOrder];
  if (output.length === 0) throw new Error(NO_PAGES_SELECTED);
  return output;
}

export function addedRotation(options: OrganiseOptions, sourceIndex: number): number {
  return options.rotations[sourceIndex] ?? 0;
}

/**
 * Adds the user's rotation to what the page already carries (its own or inherited entry). The
 * sum is kept as it is (270 + 180 is written as 450): viewers reduce it themselves.
 */
export function applyAddedRotation(page: PDFPage, added: number): void {
  if (!added) return;
  page.setRotation(degrees(page.getRotation().angle + added));
}
