import type { BrowserPresetId } from './browserCompressSettings';
import type { BrowserCompressProgress, BrowserCompressResult } from './compressPdfInBrowser';
import {
  compressRatio,
  type CompressOutcome,
  type CompressPreset,
  type CompressProgress,
} from './compressPresets';

const BROWSER_COMPRESS_TIMEOUT_MS = 120_000;

export const CHAIN_FAILED_MESSAGE =
  'Could not compress this PDF. It may use unsupported features or be encrypted.';

/** The presets tried in browser mode, strongest first, for each preset asked for. */
const presetFallbackChain: Record<CompressPreset, readonly CompressPreset[]> = {
  maximum: ['maximum', 'balanced', 'lossless'],
  balanced: ['balanced', 'lossless'],
  lossless: ['lossless'],
};

const browserPresetId: Record<CompressPreset, BrowserPresetId> = {
  lossless: 'lossless',
  balanced: 'balanced',
  maximum: 'max',
};

/** One try of the in-page compressor. */
export type TryCompress = (
  input: Uint8Array,
  preset: BrowserPresetId,
  onProgress: BrowserCompressProgress,
) => Promise<BrowserCompressResult>;

class TimedOut extends Error {
  constructor() {
    super('Compression timed out');
  }
}

/**
 * Browser mode: tries the requested preset, then each weaker one, until one succeeds. A lossy try
 * that takes longer than the time limit is abandoned; it keeps running, but neither its progress
 * nor its result is used any more.
 */
export async function compressWithFallback(
  input: Uint8Array,
  preset: CompressPreset,
  onProgress: CompressProgress,
  tryCompress: TryCompress,
  timeoutMs = BROWSER_COMPRESS_TIMEOUT_MS,
): Promise<CompressOutcome> {
  const chain = presetFallbackChain[preset];
  for (const [index, attempt] of chain.entries()) {
    if (index > 0) onProgress(0);
    let current = true;
    const relay: BrowserCompressProgress = (percent) => {
      if (current) onProgress(percent / 100);
    };
    const run = tryCompress(input, browserPresetId[attempt], relay);
    let timer: ReturnType<typeof setTimeout> | undefined;
    try {
      let result: BrowserCompressResult;
      if (attempt === 'lossless') {
        result = await run;
      } else {
        const deadline = new Promise<never>((_, reject) => {
          timer = setTimeout(() => reject(new TimedOut()), timeoutMs);
        });
        // An abandoned try may still fail later; that must not surface as an unhandled rejection.
        run.catch(() => {});
        result = await Promise.race([run, deadline]);
      }
      const { originalSize, compressedSize, percentageSaved } = result.stats;
      return {
        result: {
          pdf: result.pdf,
          stats: {
            originalSize,
            compressedSize,
            percentageSaved,
            ratio: compressRatio(originalSize, compressedSize),
          },
        },
        actualPreset: attempt,
        usedFallback: attempt !== preset,
      };
    } catch (error) {
      console.warn(`[compress] ${attempt} could not be applied:`, error);
    } finally {
      current = false;
      clearTimeout(timer);
    }
  }
  throw new Error(CHAIN_FAILED_MESSAGE);
}
