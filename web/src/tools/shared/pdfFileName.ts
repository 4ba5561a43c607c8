const PDF_SUFFIX = /\.pdf$/i;

/** The name without a final ".pdf" in any letter case; other extensions stay. */
export function stripPdfExtension(name: string): string {
  return name.replace(PDF_SUFFIX, '');
}

/** Appends ".pdf" unless the name already ends with it in any letter case. */
export function withPdfExtension(name: string): string {
  return PDF_SUFFIX.test(name) ? name : `${name}.pdf`;
}

/**
 * The name a save panel saves under: the typed text trimmed, with ".pdf" appended; a text that
 * leaves only ".pdf" falls back to the tool's own name.
 */
export function resolveSaveName(typed: string, fallbackName: string): string {
  const name = withPdfExtension(typed.trim());
  return name === '.pdf' ? fallbackName : name;
}

/**
 * The part of a name the name field selects when it takes the focus: the stem before the last
 * ".", or the whole text when no "." follows the first character (".hidden", "README").
 */
export function stemSelectionRange(name: string): [start: number, end: number] {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? [0, dot] : [0, name.length];
}
