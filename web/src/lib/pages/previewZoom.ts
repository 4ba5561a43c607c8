import type { ZoomLevel } from '../../stores/previewStore';

/** Width of a preview at 100 %. */
const PREVIEW_BASE_WIDTH = 612;

/** Menu order; "fit" is labelled by a translation, the percentages by their own text. */
export const zoomOptions: readonly { value: ZoomLevel; label: string }[] = [
  { value: 'fit', label: 'preview.fitToWidth' },
  { value: 75, label: '75%' },
  { value: 100, label: '100%' },
  { value: 150, label: '150%' },
];

const FIT_PADDING = 32;
const FIT_MIN_WIDTH = 200;
const UNMEASURED_WIDTH = 500;

/** The width in pixels a page is rendered at; `bodyWidth` is null until the preview is measured. */
export function previewWidth(zoom: ZoomLevel, bodyWidth: number | null): number {
  if (zoom === 'fit') return Math.max(FIT_MIN_WIDTH, (bodyWidth ?? UNMEASURED_WIDTH) - FIT_PADDING);
  return Math.floor((PREVIEW_BASE_WIDTH * zoom) / 100);
}
