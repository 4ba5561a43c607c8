import { stripPdfExtension } from '../shared/pdfFileName';

export const MERGE_FALLBACK_NAME = 'merged.pdf';

// A shared prefix of three units or fewer ("abc") says nothing about the files.
const MIN_SHARED_PREFIX = 4;

/**
 * The default name of a merge result: the prefix every name shares (compared in UTF-16 units,
 * before any trailing "-", "_" or space is dropped) followed by "_merged.pdf".
 */
export function mergedOutputName(fileNames: readonly string[]): string {
  if (fileNames.length === 0) return MERGE_FALLBACK_NAME;
  const stems = fileNames.map(stripPdfExtension);
  const shortest = Math.min(...stems.map((stem) => stem.length));
  const first = stems[0];
  let shared = 0;
  while (shared < shortest && stems.every((stem) => stem.charCodeAt(shared) === first.charCodeAt(shared))) {
    shared += 1;
  }
  if (shared < MIN_SHARED_PREFIX) return MERGE_FALLBACK_NAME;
  return `${first.slice(0, shared).replace(/[-_ ]+$/, '')}_merged.pdf`;
}
