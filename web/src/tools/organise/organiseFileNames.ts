import { stripPdfExtension, withPdfExtension } from '../shared/pdfFileName';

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

export type SaveAllNames = { ok: true; names: string[] } | { ok: false; message: string };

/**
 * The file names of one Save All, from the names as edited. An empty name becomes "page_N.pdf".
 * Every name must stay inside the chosen folder and be unique there, or nothing is written:
 * the folder write is "folder/name", and two equal names would overwrite one another.
 */
export function resolveSaveAllNames(editedNames: readonly string[]): SaveAllNames {
  const names: string[] = [];
  const seen = new Set<string>();
  for (const [i, edited] of editedNames.entries()) {
    const typed = edited.trim();
    if (/[/\\]/.test(typed) || typed === '.' || typed === '..') {
      return {
        ok: false,
        message: `"${typed}" is not a valid file name. A name cannot contain "/" or "\\" or be "." or "..".`,
      };
    }
    const name = withPdfExtension(typed || `page_${i + 1}.pdf`);
    if (seen.has(name)) {
      return {
        ok: false,
        message: `More than one file would be saved as "${name}". Please give each file its own name.`,
      };
    }
    seen.add(name);
    names.push(name);
  }
  return { ok: true, names };
}
