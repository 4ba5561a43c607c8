/** "all", or 0-based page indices in ascending order without repeats; [] means no page. */
export type PageSelection = 'all' | number[];

/** One rendered page image: an object URL of a PNG and its size in pixels. */
export interface PageRender {
  blobUrl: string;
  width: number;
  height: number;
}
