import { openRendererDocument } from '../../lib/pages/pdfRenderer';
import { rasterSize } from './browserCompressSettings';
import type { OpenRasterizer } from './pageRasterizer';

/**
 * Draws pages with the page's own renderer and its bundled worker. When that worker cannot
 * start, opening fails and the caller falls back to a preset that needs no drawing; no other
 * copy of the renderer is ever fetched.
 */
export const openPdfJsRasterizer: OpenRasterizer = async (pdf) => {
  const task = openRendererDocument(pdf);
  const doc = await task.promise.catch(async (error: unknown) => {
    await task.destroy();
    throw error;
  });
  return {
    pageCount: doc.numPages,
    async renderPage(pageNumber, settings) {
      const page = await doc.getPage(pageNumber);
      const canvas = document.createElement('canvas');
      try {
        // The visible size, rotation included, so the image fills its new page upright.
        const natural = page.getViewport({ scale: 1 });
        const size = rasterSize(natural.width, natural.height, settings.dpi, settings.pixelCap);
        const viewport = page.getViewport({ scale: size.scale });
        canvas.width = size.width;
        canvas.height = size.height;
        const context = canvas.getContext('2d', { alpha: false });
        if (!context) throw new Error('Could not get 2d context');
        context.fillStyle = '#ffffff';
        context.fillRect(0, 0, size.width, size.height);
        await page.render({ canvas: null, canvasContext: context, viewport }).promise;
        const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', settings.quality));
        if (!blob) throw new Error('Canvas JPEG export failed');
        return { jpeg: new Uint8Array(await blob.arrayBuffer()), widthPt: natural.width, heightPt: natural.height };
      } finally {
        canvas.width = 0;
        canvas.height = 0;
        page.cleanup();
      }
    },
    close: () => task.destroy(),
  };
};
