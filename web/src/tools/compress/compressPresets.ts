export type CompressPreset = 'lossless' | 'balanced' | 'maximum';

/** The preset cards, in their order on the screen. */
export const compressPresets: readonly CompressPreset[] = ['lossless', 'balanced', 'maximum'];

/** From this many pages on, a lossy preset warns that it may take a while. */
export const LARGE_FILE_PAGES = 50;

/** A saving below this percentage is shown as low: neutral colours and "Save anyway". */
export const LOW_SAVING_PERCENT = 5;

/** What the result card shows. `ratio` is compressed size / input size, 1 for an empty input. */
export interface CompressStats {
  originalSize: number;
  compressedSize: number;
  percentageSaved: number;
  ratio: number;
}

export interface CompressOutcome {
  result: { stats: CompressStats; pdf: Uint8Array };
  /** The preset that produced the result. */
  actualPreset: CompressPreset;
  /** True when that is not the preset the user asked for. */
  usedFallback: boolean;
}

/** Progress of a compression, 0 to 1. */
export type CompressProgress = (progress: number) => void;

export function compressRatio(originalSize: number, compressedSize: number): number {
  return originalSize > 0 ? compressedSize / originalSize : 1;
}
