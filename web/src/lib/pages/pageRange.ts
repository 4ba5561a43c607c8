// Page-range text such as "1-3, 5, 7-8" and back. Texts are 1-based, indices 0-based.
// The messages are shown as they stand in every language.

export const INVALID_RANGE_FORMAT = 'Invalid range format';

// Numbers are named from their digits, so a huge one is written out in full, not as 1e+21.
const plain = (digits: string) => digits.replace(/^0+(?=\d)/, '');
const missingPage = (digits: string, count: number) =>
  `Page ${plain(digits)} doesn't exist (document has ${count} pages)`;

const RANGE_ITEM = /^(\d+)\s*-\s*(\d+)$/;
const PAGE_ITEM = /^\d+$/;

export interface ParsedPageRange {
  indices: number[];
  error: string | null;
}

/**
 * Every item is read even after one fails, so the valid ones still take effect;
 * the error is the first failure from the left.
 */
export function parsePageRange(text: string, pageCount: number): ParsedPageRange {
  const trimmed = text.trim();
  if (!trimmed) return { indices: [], error: INVALID_RANGE_FORMAT };

  const pages = new Set<number>();
  let error: string | null = null;
  const fail = (message: string) => {
    error ??= message;
  };
  const inDocument = (page: number) => page >= 1 && page <= pageCount;

  for (const raw of trimmed.split(',')) {
    const item = raw.trim();
    if (!item) continue;
    const range = RANGE_ITEM.exec(item);
    if (range) {
      const first = Number.parseInt(range[1], 10);
      const last = Number.parseInt(range[2], 10);
      if (!inDocument(first)) fail(missingPage(range[1], pageCount));
      else if (!inDocument(last)) fail(missingPage(range[2], pageCount));
      else if (first > last) fail(`Invalid range: ${first}-${last}`);
      else for (let page = first; page <= last; page++) pages.add(page);
    } else if (PAGE_ITEM.test(item)) {
      const page = Number.parseInt(item, 10);
      if (inDocument(page)) pages.add(page);
      else fail(missingPage(item, pageCount));
    } else {
      fail(INVALID_RANGE_FORMAT);
    }
  }

  return { indices: [...pages].sort((a, b) => a - b).map((page) => page - 1), error };
}

function formatPageRun(first: number, last: number): string {
  return first === last ? `${first + 1}` : `${first + 1}-${last + 1}`;
}

export function formatPageRange(indices: readonly number[]): string {
  if (indices.length === 0) return '';
  const sorted = [...indices].sort((a, b) => a - b);
  const runs: string[] = [];
  let start = sorted[0];
  let prev = sorted[0];
  for (const index of sorted.slice(1)) {
    if (index === prev + 1) {
      prev = index;
      continue;
    }
    runs.push(formatPageRun(start, prev));
    start = prev = index;
  }
  runs.push(formatPageRun(start, prev));
  return runs.join(', ');
}

export function pageIndexRange(n: number): number[] {
  return Array.from({ length: Math.max(0, n) }, (_, i) => i);
}
