import { randomId } from '../../lib/randomId';
import type { ImageEntry } from './convertStore';
import { readImageSize } from './readImageSize';

/**
 * Reads images one after another into list entries. A file that cannot be read or decoded is
 * skipped; its name is returned for the caller's notice.
 */
export async function readImageEntries(
  files: readonly File[],
  sizeOf: (file: File) => Promise<{ width: number; height: number }> = readImageSize,
): Promise<{ entries: ImageEntry[]; skipped: string[] }> {
  const entries: ImageEntry[] = [];
  const skipped: string[] = [];
  for (const file of files) {
    try {
      const arrayBuffer = await file.arrayBuffer();
      const { width, height } = await sizeOf(file);
      entries.push({
        id: randomId(),
        name: file.name,
        sizeBytes: file.size,
        width,
        height,
        thumbnailUrl: URL.createObjectURL(file),
        arrayBuffer,
      });
    } catch {
      skipped.push(file.name);
    }
  }
  return { entries, skipped };
}

/** The "+ Add more" chooser's accept list. */
export const IMAGE_ACCEPT = '.png,.jpg,.jpeg,.webp,.bmp,.tiff,.tif,.gif';
