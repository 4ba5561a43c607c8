// The page renderer (PDF.js), set up to run entirely from the page's own assets: its worker is
// a module script bundled with the page, and its character maps, standard fonts, wasm decoders
// and ICC profiles are copied into the build under pdfjs/. Nothing is fetched from elsewhere.
import {
  GlobalWorkerOptions,
  PDFWorker,
  getDocument,
  type PDFDocumentLoadingTask,
  type PDFPageProxy,
  type PageViewport,
} from 'pdfjs-dist';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import type { PageRender } from './pageSelection';

GlobalWorkerOptions.workerSrc = workerUrl;

// The worker fetches these itself, so they must be absolute.
const bundled = (folder: string) => new URL(`./pdfjs/${folder}/`, location.href).href;

// One worker for every document of the page, started with the first one. Without it each file
// would start a worker of its own (a 1 MB script to parse), which a merge of ten files feels.
// Destroying a document leaves a worker it was given running.
let sharedWorker: PDFWorker | null = null;

function rendererWorker(): PDFWorker {
  if (!sharedWorker || sharedWorker.destroyed) sharedWorker = new PDFWorker();
  return sharedWorker;
}

/** Starts the renderer's worker ahead of the first document, so that one does not wait for it. */
export function startRenderer(): void {
  rendererWorker();
}

/** Takes ownership of `data`: the renderer transfers it to its worker, which detaches it. */
export function openRendererDocument(data: Uint8Array): PDFDocumentLoadingTask {
  return getDocument({
    data,
    worker: rendererWorker(),
    cMapUrl: bundled('cmaps'),
    cMapPacked: true,
    standardFontDataUrl: bundled('standard_fonts'),
    wasmUrl: bundled('wasm'),
    iccUrl: bundled('iccs'),
    // Type 4 functions from a document must never become script.
    isEvalSupported: false,
  });
}

/** Renders a page at the viewport's size into a PNG behind a fresh object URL. */
export async function renderPageToPng(page: PDFPageProxy, viewport: PageViewport): Promise<PageRender> {
  const canvas = document.createElement('canvas');
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  const context = canvas.getContext('2d');
  if (!context) throw new Error('Could not get 2d context');
  try {
    await page.render({ canvas: null, canvasContext: context, viewport }).promise;
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) throw new Error('Canvas export failed');
    return { blobUrl: URL.createObjectURL(blob), width: canvas.width, height: canvas.height };
  } finally {
    // Let the browser drop the bitmap now rather than at garbage collection.
    canvas.width = 0;
    canvas.height = 0;
  }
}
