import type { PageSelection } from '../pages/pageSelection';

export function selectedPageCount(pageCount: number, selection?: PageSelection | null): number {
  if (!selection || selection === 'all') return pageCount;
  return selection.length;
}
