import type { PDFDocumentLoadingTask, PDFDocumentProxy } from 'pdfjs-dist';
import { openRendererDocument } from './pdfRenderer';

// One renderer document per DocumentFile id, shared by the thumbnails and the preview. The
// loading promise is what is cached, so fifty thumbnails asking at once open the file once,
// and a file the renderer cannot open fails every request without being tried again.
const pdfDocumentCache = new Map<string, PDFDocumentLoadingTask>();

export function getPdfDocument(fileId: string, bytes: ArrayBuffer): Promise<PDFDocumentProxy> {
  let task = pdfDocumentCache.get(fileId);
  if (!task) {
    // The renderer detaches what it is given; the tools keep using their own buffer.
    task = openRendererDocument(new Uint8Array(bytes.slice(0)));
    pdfDocumentCache.set(fileId, task);
  }
  return task.promise;
}

/** Lets a render in flight learn whether its document was released meanwhile. */
export function loadingTaskOf(fileId: string): PDFDocumentLoadingTask | undefined {
  return pdfDocumentCache.get(fileId);
}

/** Destroys the file's renderer document, even one still loading. */
export function forgetPdfDocument(fileId: string): void {
  const task = pdfDocumentCache.get(fileId);
  if (!task) return;
  pdfDocumentCache.delete(fileId);
  void task.destroy().catch(() => {});
}
