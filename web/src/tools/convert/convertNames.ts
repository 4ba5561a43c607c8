const PDF_SUFFIX = /\.pdf$/i;

/** The proposed PDF name of one image: "photo.final.png" gives "photo.final.pdf", ".png" gives "image.pdf". */
export function individualPdfName(imageName: string): string {
  const dot = imageName.lastIndexOf('.');
  const stem = dot >= 0 ? imageName.slice(0, dot) : imageName;
  return `${stem || 'image'}.pdf`;
}

export type IndividualNames = { ok: true; names: string[] } | { ok: false; message: string };

/**
 * The file names of one Save All, from the names as edited (matched to the images by position).
 * An empty name becomes "image_N.pdf". Each file is written as "folder/name", so a name must not
 * leave the folder, and two equal names would overwrite one another: then nothing is written.
 */
export function resolveIndividualNames(editedNames: readonly string[]): IndividualNames {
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
    const base = typed || `image_${i + 1}.pdf`;
    const name = PDF_SUFFIX.test(base) ? base : `${base}.pdf`;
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
