import { withPdfExtension } from './pdfFileName';

export type SaveAllNames = { ok: true; names: string[] } | { ok: false; message: string };

/**
 * The file names of one Save All into a folder, from the names as edited. An empty name becomes
 * "<fallbackStem>_N.pdf" (N counting from 1 by position). Each file is written as "folder/name",
 * so a name must not leave the folder, and two equal names would overwrite one another: then
 * nothing is written.
 */
export function resolveFolderFileNames(editedNames: readonly string[], fallbackStem: string): SaveAllNames {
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
    const name = withPdfExtension(typed || `${fallbackStem}_${i + 1}.pdf`);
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

/** Joins a chosen folder and a file name the way the native side expects. */
export function pathInFolder(folder: string, name: string): string {
  return `${folder}/${name}`;
}
