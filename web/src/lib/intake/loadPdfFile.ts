import type { DocumentFile } from './documentFile';
import { isPdfFile } from './fileKinds';
import { randomId } from '../randomId';
import { countPdfPagesInWorker } from '../../work/pdfWork';

// These messages are shown as they stand in every language.
const FILE_EMPTY_MESSAGE = 'This file is empty.';
const UNSUPPORTED_TYPE_MESSAGE = 'Unsupported file type. Please use a PDF file.';
export const READ_FAILED_MESSAGE = 'Could not read this file. Please try again.';

const quoted = (name: string) => `"${name}"`;

function notValidPdfMessage(name: string): string {
  return `${quoted(name)} does not appear to be a valid PDF file.`;
}

function checkPdfFileType(file: Pick<File, 'name' | 'type' | 'size'>): void {
  if (file.size === 0) throw new Error(FILE_EMPTY_MESSAGE);
  if (!isPdfFile(file)) throw new Error(UNSUPPORTED_TYPE_MESSAGE);
}

function checkPdfHeader(bytes: ArrayBuffer, name: string): void {
  if (bytes.byteLength === 0) throw new Error(FILE_EMPTY_MESSAGE);
  const head = String.fromCharCode(...new Uint8Array(bytes, 0, Math.min(5, bytes.byteLength)));
  if (head !== '%PDF-') throw new Error(notValidPdfMessage(name));
}

/** Words in the library's own failure text decide which of three messages the user sees. */
function describePdfLoadError(error: unknown, name: string): string {
  const text = (error instanceof Error ? error.message : String(error)).toLowerCase();
  if (text.includes('password') || text.includes('encrypt')) {
    return `${quoted(name)} is password-protected. Please remove the password and try again.`;
  }
  if (text.includes('invalid') || text.includes('corrupt') || text.includes('parse')) {
    return `${quoted(name)} appears to be corrupted or is not a valid PDF.`;
  }
  return `${quoted(name)} could not be opened. It may be corrupted or password-protected.`;
}

export interface LoadPdfOptions {
  /**
   * For a screen that shows its thumbnails as soon as a document is loaded: the document is
   * opened for its page views as soon as it is counted, while the screen draws its card, and the
   * worker keeps what it read for the screen's saves (`forgetKeptDocument` lets it go).
   */
  openForPages?: boolean;
}

export async function loadPdfFile(file: File, options: LoadPdfOptions = {}): Promise<DocumentFile> {
  checkPdfFileType(file);
  let bytes: ArrayBuffer;
  try {
    bytes = await file.arrayBuffer();
  } catch {
    throw new Error(READ_FAILED_MESSAGE);
  }
  checkPdfHeader(bytes, file.name);
  const id = randomId();
  let pageCount: number;
  try {
    // A damaged page tree only shows when the pages are counted, so counting belongs here too.
    // The worker loads a copy, so a large document does not hold up the page.
    pageCount = await countPdfPagesInWorker(bytes, options.openForPages ? id : undefined);
  } catch (error) {
    throw new Error(describePdfLoadError(error, file.name));
  }
  if (options.openForPages) {
    // The renderer is loaded only where pages are shown. Opening it beside the count would have
    // the two readers share the processor and the card wait for both.
    void import('../pages/pdfDocumentCache').then(({ getPdfDocument }) => getPdfDocument(id, bytes).catch(() => {}));
  }
  return {
    id,
    name: file.name,
    pageCount,
    sizeBytes: file.size,
    sourceType: 'pdf',
    arrayBuffer: bytes,
  };
}
