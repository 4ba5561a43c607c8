import { hasShellApi, invoke } from '../../shell/core';
import { pagesOfJpegsInWorker, resavePdfInWorker } from '../../work/pdfWork';
import { browserCompress } from './browserCompress';
import type { CompressOutcome, CompressPreset, CompressProgress } from './compressPresets';
import { compressViaCommand } from './compressViaCommand';
import { compressWithFallback, type TryCompress } from './compressWithFallback';

const tryInPage: TryCompress = async (input, preset, onProgress) => {
  // Loaded on first use; it draws with the renderer the page already carries.
  const { openPdfJsRasterizer } = await import('./pdfJsRasterizer');
  return browserCompress(input, { preset, onProgress }, {
    openRasterizer: openPdfJsRasterizer,
    resave: resavePdfInWorker,
    assemble: pagesOfJpegsInWorker,
  });
};

/** Compresses by the native command on the desktop, by the in-page compressor elsewhere. */
export function compressDocument(
  input: Uint8Array,
  preset: CompressPreset,
  onProgress: CompressProgress,
): Promise<CompressOutcome> {
  if (hasShellApi()) return compressViaCommand(input, preset, onProgress, (command, args) => invoke(command, args));
  console.warn('Running in browser mode — using JS compression fallback');
  return compressWithFallback(input, preset, onProgress, tryInPage);
}
