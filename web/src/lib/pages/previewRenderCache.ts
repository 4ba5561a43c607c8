import { getPdfDocument } from './pdfDocumentCache';
import type { PageRender } from './pageSelection';
import { renderPageToPng } from './pdfRenderer';
import { withRenderSlot } from './renderQueue';

// At most one preview image exists at a time. A render that finishes after a newer request
// (or after a release) is dropped and its URL revoked here, so a caller never shows it.

const PREVIEW_FIRST = () => -1;

let cached: { key: string; render: PageRender } | null = null;
let pending: { key: string; promise: Promise<PageRender> } | null = null;
let latestKey: string | null = null;

export class StalePreviewError extends Error {
  constructor() {
    super('A newer preview was asked for');
  }
}

function dropCached(): void {
  if (cached) URL.revokeObjectURL(cached.render.blobUrl);
  cached = null;
}

async function render(fileId: string, bytes: ArrayBuffer, pageIndex: number, width: number, key: string) {
  const doc = await getPdfDocument(fileId, bytes);
  const page = await doc.getPage(pageIndex + 1);
  const natural = page.getViewport({ scale: 1 });
  // In the thumbnails' queue, ahead of them all; one asked for while paging quickly may be
  // passed over before it is drawn.
  const result = await withRenderSlot(() => {
    if (latestKey !== key) throw new StalePreviewError();
    return renderPageToPng(page, page.getViewport({ scale: width / natural.width }));
  }, PREVIEW_FIRST);
  if (latestKey !== key) {
    URL.revokeObjectURL(result.blobUrl);
    throw new StalePreviewError();
  }
  if (cached?.key === key) {
    // An earlier render of the same image got here first; keep that one.
    URL.revokeObjectURL(result.blobUrl);
    return cached.render;
  }
  cached = { key, render: result };
  return result;
}

export function renderPreviewPage(
  fileId: string,
  bytes: ArrayBuffer,
  pageIndex: number,
  width: number,
): Promise<PageRender> {
  const key = `${fileId}:${pageIndex}:${width}`;
  latestKey = key;
  if (cached?.key === key) return Promise.resolve(cached.render);
  dropCached();
  if (pending?.key === key) return pending.promise;
  const promise = render(fileId, bytes, pageIndex, width, key).finally(() => {
    if (pending?.promise === promise) pending = null;
  });
  pending = { key, promise };
  return promise;
}

export function releasePreviewRender(): void {
  latestKey = null;
  pending = null;
  dropCached();
}
