import { hasNativeBridge, pickFolder, savePdfFile } from '../../lib/bridge';
import { writeFile } from '../../shell/fs';
import { pathInFolder } from '../shared/saveAllNames';
import { resolveSaveAllNames } from './organiseFileNames';
import type { SplitPageFile } from './splitPdfPages';

export const SAVE_FILES_FAILED = 'Failed to save files. Please try again.';

export type SaveSplitOutcome =
  | { kind: 'refused'; message: string }
  | { kind: 'cancelled' }
  | { kind: 'saved'; count: number; folder?: string }
  | { kind: 'failed'; message: string };

export interface SaveSplitHooks {
  /** Called once the names are accepted and a destination is known, before the first write. */
  onStart: () => void;
  onProgress: (progress: number) => void;
}

/**
 * Writes every split page under its edited name into one folder the user picks. Names are
 * checked before the folder dialog opens and before anything is written. A plain browser has
 * no folder dialog, so there each file becomes a download under its name instead.
 */
export async function saveSplitFiles(
  files: readonly SplitPageFile[],
  editedNames: readonly string[],
  hooks: SaveSplitHooks,
): Promise<SaveSplitOutcome> {
  const resolved = resolveSaveAllNames(editedNames);
  if (!resolved.ok) return { kind: 'refused', message: resolved.message };
  const desktop = hasNativeBridge();
  const folder = desktop ? await pickFolder() : null;
  if (desktop && !folder) return { kind: 'cancelled' };

  hooks.onStart();
  try {
    for (const [i, file] of files.entries()) {
      const name = resolved.names[i];
      // An existing file of that name in the folder is replaced.
      if (folder) await writeFile(pathInFolder(folder, name), file.data);
      else await savePdfFile(file.data, name);
      hooks.onProgress((i + 1) / files.length);
    }
  } catch (error) {
    return { kind: 'failed', message: error instanceof Error ? error.message : SAVE_FILES_FAILED };
  }
  return { kind: 'saved', count: files.length, folder: folder ?? undefined };
}
