import { pageIndexRange } from '../../lib/pages/pageRange';
import type { PageSelection } from '../../lib/pages/pageSelection';

/**
 * The preview's Included/Excluded switch: flips one page and stores an ascending list. A list
 * that becomes complete again stays a list ("12 of 12 pages").
 */
export function togglePageInSelection(selection: PageSelection, pageIndex: number, pageCount: number): number[] {
  const set = new Set(selection === 'all' ? pageIndexRange(pageCount) : selection);
  if (!set.delete(pageIndex)) set.add(pageIndex);
  return [...set].sort((a, b) => a - b);
}
