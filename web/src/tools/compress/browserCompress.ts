import type { BrowserPresetId } from './browserCompressSettings';
import {
  compressPdfInBrowser,
  type BrowserCompressDeps,
  type BrowserCompressProgress,
  type BrowserCompressResult,
} from './compressPdfInBrowser';
import { CompressionError } from './compressionError';

export interface BrowserCompressOptions {
  preset: BrowserPresetId;
  onProgress?: BrowserCompressProgress;
}

/** The in-page compressor's entry: checks the input, and turns every failure into a CompressionError. */
export async function browserCompress(
  input: Uint8Array,
  options: BrowserCompressOptions,
  deps: BrowserCompressDeps,
): Promise<BrowserCompressResult> {
  const { preset, onProgress = () => {} } = options;
  if (input.length === 0) {
    throw new CompressionError('Empty PDF buffer', {
      attemptedPreset: preset,
      originalSize: 0,
      phase: 'validating',
    });
  }
  try {
    return await compressPdfInBrowser(input, preset, onProgress, deps);
  } catch (cause) {
    const text = cause instanceof Error ? cause.message : String(cause);
    console.error(`[compress] PDF compression failed: ${text}`);
    throw new CompressionError('Failed to compress PDF', {
      attemptedPreset: preset,
      originalSize: input.length,
      phase: 'compressing',
      underlyingError: new Error(`PDF compression failed: ${text}`, { cause }),
    });
  }
}
