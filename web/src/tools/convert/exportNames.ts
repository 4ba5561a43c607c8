export type ImageFormat = 'jpg' | 'png';

export function formatExtension(format: ImageFormat): 'png' | 'jpg' {
  return format === 'png' ? 'png' : 'jpg';
}

/** The name without a final ".pdf" in any letter case. */
export function withoutPdfSuffix(name: string): string {
  return name.replace(/\.pdf$/i, '');
}

/** The base the exported images are named after: the field trimmed, else the PDF's own name. */
export function exportBaseName(field: string, pdfName: string): string {
  return field.trim() || withoutPdfSuffix(pdfName);
}

/** The name the save dialog suggests for a one-page export. */
export function singlePageFileName(base: string, format: ImageFormat): string {
  return `${base}_page_001.${formatExtension(format)}`;
}

function lastSeparator(path: string): number {
  return Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
}

/** The part of a path after its last "/" or "\". */
export function lastPathComponent(path: string): string {
  return path.slice(lastSeparator(path) + 1);
}

/** The folder of a chosen file: the path up to its last separator, or the whole path when none follows the first character. */
export function folderOfPath(path: string): string {
  const at = lastSeparator(path);
  return at > 0 ? path.slice(0, at) : path;
}

/** Progress of an export in whole percent, from the page now being rendered. */
export function pagePercent(currentPage: number, totalPages: number): number {
  return totalPages > 0 ? Math.round((currentPage / totalPages) * 100) : 0;
}
