import { LOW_SAVING_PERCENT, type CompressPreset, type CompressStats } from './compressPresets';

/** The narrowest the result bar is drawn, so a large saving still shows a sliver. */
const MIN_BAR_PERCENT = 3;

type ResultLine =
  | { key: 'compress.percentSmaller'; percent: string }
  | { key: 'compress.noReductionLossless' }
  | { key: 'compress.noReduction' };

export interface CompressResultView {
  lowSaving: boolean;
  /** Filled width of the bar in percent of its track, 3 to 100. */
  barPercent: number;
  line: ResultLine;
}

export function compressResultView(stats: CompressStats, preset: CompressPreset): CompressResultView {
  const lowSaving = !(stats.percentageSaved >= LOW_SAVING_PERCENT);
  // A result larger than its input (ratio above 1) must not overflow the track.
  const barPercent = Math.min(100, Math.max(MIN_BAR_PERCENT, stats.ratio * 100 || 0));
  let line: ResultLine;
  if (stats.percentageSaved >= 1) {
    line = { key: 'compress.percentSmaller', percent: stats.percentageSaved.toFixed(1) };
  } else if (preset === 'lossless') {
    line = { key: 'compress.noReductionLossless' };
  } else {
    line = { key: 'compress.noReduction' };
  }
  return { lowSaving, barPercent, line };
}
