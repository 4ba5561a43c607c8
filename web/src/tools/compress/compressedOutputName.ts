import { stripPdfExtension } from '../shared/pdfFileName';

export const COMPRESS_FALLBACK_NAME = 'compressed.pdf';

/** "a_merged.pdf" gives "a_merged_compressed.pdf". */
export function compressedOutputName(documentName: string): string {
  return `${stripPdfExtension(documentName)}_compressed.pdf`;
}
