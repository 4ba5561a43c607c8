import { forgetPdfDocument, getPdfDocument, loadingTaskOf } from './pdfDocumentCache';
import type { PageRender } from './pageSelection';
import { renderPageToPng } from './pdfRenderer';
import { withRenderSlot, type RenderPriority } from './renderQueue';

export const THUMBNAIL_WIDTH = 120;
/** Thumbnails added to a grid per step. */
export const THUMBNAIL_BATCH = 50;
/** Rows of 160 px rendered ahead of the visible area. */
const THUMBNAIL_PRELOAD_ROWS = 5;
const THUMBNAIL_ROW_HEIGHT = 160;
export const THUMBNAIL_PRELOAD_MARGIN_PX = THUMBNAIL_PRELOAD_ROWS * THUMBNAIL_ROW_HEIGHT;
/** Distance from the visible area at which a grid shows its next batch. */
export const THUMBNAIL_BATCH_MARGIN_PX = 200;

const thumbnailCache = new Map<string, PageRender>();

const thumbnailKey = (fileId: string, pageIndex: number) => `${fileId}:${pageIndex}`;

class ReleasedWhileRenderingError extends Error {
  constructor() {
    super('The document was released while its page was rendering');
  }
}

export async function renderThumbnail(
  fileId: string,
  bytes: ArrayBuffer,
  pageIndex: number,
  priority?: RenderPriority,
): Promise<PageRender> {
  const key = thumbnailKey(fileId, pageIndex);
  const cached = thumbnailCache.get(key);
  if (cached) return cached;

  const doc = await getPdfDocument(fileId, bytes);
  const task = loadingTaskOf(fileId);
  const render = await withRenderSlot(async () => {
    const page = await doc.getPage(pageIndex + 1);
    const natural = page.getViewport({ scale: 1 });
    const result = await renderPageToPng(page, page.getViewport({ scale: THUMBNAIL_WIDTH / natural.width }));
    page.cleanup();
    return result;
  }, priority);

  if (loadingTaskOf(fileId) !== task) {
    // Released meanwhile: nobody would ever revoke this URL.
    URL.revokeObjectURL(render.blobUrl);
    throw new ReleasedWhileRenderingError();
  }
  const raced = thumbnailCache.get(key);
  if (raced) {
    // Another instance rendered the same page first; keep one image.
    URL.revokeObjectURL(render.blobUrl);
    return raced;
  }
  thumbnailCache.set(key, render);
  return render;
}

/** Forgets every thumbnail of the file and destroys its renderer document. */
export function releaseFileRenders(fileId: string): void {
  const prefix = `${fileId}:`;
  for (const [key, render] of thumbnailCache) {
    if (key.startsWith(prefix)) {
      URL.revokeObjectURL(render.blobUrl);
      thumbnailCache.delete(key);
    }
  }
  forgetPdfDocument(fileId);
}
