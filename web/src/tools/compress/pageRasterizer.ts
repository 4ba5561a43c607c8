import type { RasterSettings } from './browserCompressSettings';

/** One page drawn as a JPEG, with the page's visible size in points. */
export interface RasterPage {
  jpeg: Uint8Array;
  widthPt: number;
  heightPt: number;
}

/** Draws the pages of one document as JPEG images. */
interface PageRasterizer {
  readonly pageCount: number;
  /** `pageNumber` is 1-based. */
  renderPage(pageNumber: number, settings: RasterSettings): Promise<RasterPage>;
  close(): Promise<void>;
}

/** Opens a document for drawing; rejects when the renderer cannot start or read it. */
export type OpenRasterizer = (pdf: Uint8Array) => Promise<PageRasterizer>;
