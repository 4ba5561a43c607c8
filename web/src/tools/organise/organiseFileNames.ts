import { stripPdfExtension } from '../shared/pdfFileName';
import { resolveFolderFileNames, type SaveAllNames } from '../shared/saveAllNames';

export const ORGANISE_FALLBACK_NAME = 'organised.pdf';

/** "report.pdf" gives "report_organised.pdf"; an image keeps its extension. */
export function organisedOutputName(documentName: string): string {
  return `${stripPdfExtension(documentName)}_organised.pdf`;
}

/** The proposed name of one split page: "report_page_001.pdf", "page_page_001.pdf" for ".pdf". */
export function splitFileName(documentName: string, pageNumber: number): string {
  const base = stripPdfExtension(documentName) || 'page';
  return `${base}_page_${String(pageNumber).padStart(3, '0')}.pdf`;
}

/** The names of one Save All of split pages; an empty name becomes "page_N.pdf". */
export function resolveSaveAllNames(editedNames: readonly string[]): SaveAllNames {
  return resolveFolderFileNames(editedNames, 'page');
}
