import { describe, expect, it } from 'vitest';
import { compressRatio, type CompressPreset } from './compressPresets';
import { compressResultView } from './compressResultView';

function stats(originalSize: number, compressedSize: number, percentageSaved: number) {
  return { originalSize, compressedSize, percentageSaved, ratio: compressRatio(originalSize, compressedSize) };
}

describe('compressResultView', () => {
  it.each<[string, ReturnType<typeof stats>, CompressPreset, boolean, number, object]>([
    ['0.4 % saved is no reduction', stats(1000, 996, 0.4), 'balanced', true, 99.6, { key: 'compress.noReduction' }],
    ['0.4 % saved with lossless suggests Balanced', stats(1000, 996, 0.4), 'lossless', true, 99.6, { key: 'compress.noReductionLossless' }],
    ['4.96 % reads 5.0 % and is still low', stats(10000, 9504, 4.96), 'maximum', true, 95.04, { key: 'compress.percentSmaller', percent: '5.0' }],
    ['80 % of 1.0 MB leaves a 20 % bar', stats(1048576, 209715.2, 80), 'balanced', false, 20, { key: 'compress.percentSmaller', percent: '80.0' }],
    ['1 % of the input still shows a 3 % bar', stats(1000, 10, 99), 'maximum', false, 3, { key: 'compress.percentSmaller', percent: '99.0' }],
    ['an empty input gives a full bar', stats(0, 0, 0), 'balanced', true, 100, { key: 'compress.noReduction' }],
    ['a larger result is clamped to the track', stats(1000, 1300, -30), 'lossless', true, 100, { key: 'compress.noReductionLossless' }],
  ])('%s', (_name, s, preset, lowSaving, barPercent, line) => {
    const view = compressResultView(s, preset);
    expect(view.lowSaving).toBe(lowSaving);
    expect(view.barPercent).toBeCloseTo(barPercent, 6);
    expect(view.line).toEqual(line);
  });

  it('counts exactly 5 % as a real saving', () => {
    expect(compressResultView(stats(100, 95, 5), 'balanced').lowSaving).toBe(false);
  });
});
