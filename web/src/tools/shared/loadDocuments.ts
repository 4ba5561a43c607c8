import { imageToPdfFile } from '../../lib/intake/imageToPdfFile';
import { isConvertibleImage } from '../../lib/intake/fileKinds';
import { loadPdfFile, type LoadPdfOptions } from '../../lib/intake/loadPdfFile';
import type { DocumentFile } from '../../lib/intake/documentFile';

/**
 * Loads dropped or chosen files one after another, images as one-page PDFs. A file that fails
 * does not stop the others: its message is collected, in order, for the caller to show once the
 * loaded ones are in place.
 */
export async function loadDocuments(
  files: readonly File[],
  options: LoadPdfOptions = {},
): Promise<{ documents: DocumentFile[]; failures: string[] }> {
  const documents: DocumentFile[] = [];
  const failures: string[] = [];
  for (const file of files) {
    try {
      documents.push(isConvertibleImage(file) ? await imageToPdfFile(file) : await loadPdfFile(file, options));
    } catch (error) {
      failures.push(error instanceof Error ? error.message : `Failed to read ${file.name}`);
    }
  }
  return { documents, failures };
}
