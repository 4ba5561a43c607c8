import { callCommand, CommandFailure } from '../../lib/commandFailure';
import { randomId } from '../../lib/randomId';
import {
  DESKTOP_ONLY_MESSAGE,
  NO_PAGES_MESSAGE,
  type ConvertBridge,
  type PageImage,
} from './convertBridge';
import { folderOfPath, lastPathComponent, type ImageFormat } from './exportNames';

const COMMAND = 'pdf_to_images_bytes';
const CONVERT_PROGRESS_EVENT = 'convert-progress';

export type ExportProgress = (progress: number) => void;
export type PageProgress = (currentPage: number, totalPages: number) => void;

function asPageImages(reply: unknown): PageImage[] {
  const valid =
    Array.isArray(reply) &&
    reply.every(
      (r) =>
        r !== null &&
        typeof r === 'object' &&
        typeof r.filePath === 'string' &&
        typeof r.fileName === 'string' &&
        typeof r.fileSize === 'number',
    );
  if (!valid) throw new CommandFailure(COMMAND, 'reply is not a list of pages');
  return reply as PageImage[];
}

/**
 * Renders every page of a PDF into `outputDir` through the native command. Page events are
 * listened to only while the call runs.
 */
export async function exportPdfPages(
  pdf: Uint8Array,
  outputDir: string,
  format: ImageFormat,
  dpi: number,
  filename: string,
  bridge: ConvertBridge,
  onProgress: ExportProgress = () => {},
  onPage?: PageProgress,
): Promise<PageImage[]> {
  if (!bridge.isDesktop()) throw new Error(DESKTOP_ONLY_MESSAGE);
  onProgress(0);
  let unlisten: (() => void) | null = null;
  if (onPage) {
    try {
      unlisten = await bridge.listen(CONVERT_PROGRESS_EVENT, (payload) => {
        const { currentPage, totalPages } = (payload ?? {}) as Record<string, unknown>;
        if (typeof currentPage !== 'number' || typeof totalPages !== 'number' || totalPages <= 0) return;
        onPage(currentPage, totalPages);
        onProgress(currentPage / totalPages);
      });
    } catch (error) {
      // Without events the export still runs, only without page progress.
      console.warn('[convert] Could not listen for page progress:', error);
    }
  }
  try {
    const reply = await callCommand(bridge.call, COMMAND, { data: pdf, outputDir, format, dpi, filename });
    const pages = asPageImages(reply);
    onProgress(1);
    return pages;
  } finally {
    try {
      unlisten?.();
    } catch {
      // The call is over either way.
    }
  }
}

/**
 * Exports a one-page PDF to exactly `chosenPath`. The command names its file after a stem of
 * its own, so it first writes under a fresh hidden name beside the chosen file (same folder, so
 * the move is a plain rename) and no existing file of the usual "_page_001" name is touched.
 */
export async function exportSinglePageImage(
  pdf: Uint8Array,
  chosenPath: string,
  format: ImageFormat,
  dpi: number,
  bridge: ConvertBridge,
  onProgress?: ExportProgress,
  onPage?: PageProgress,
): Promise<PageImage> {
  if (!bridge.isDesktop()) throw new Error(DESKTOP_ONLY_MESSAGE);
  const workingName = `.folvane-export-${randomId()}.pdf`;
  const pages = await exportPdfPages(pdf, folderOfPath(chosenPath), format, dpi, workingName, bridge, onProgress, onPage);
  if (pages.length === 0) throw new Error(NO_PAGES_MESSAGE);
  const first = pages[0];
  if (first.filePath === chosenPath) return first;
  try {
    await bridge.rename(first.filePath, chosenPath);
  } catch (failure) {
    throw new CommandFailure('plugin:fs|rename', String(failure));
  }
  return { ...first, filePath: chosenPath, fileName: lastPathComponent(chosenPath) };
}
