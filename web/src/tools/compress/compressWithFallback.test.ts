import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { BrowserPresetId } from './browserCompressSettings';
import type { BrowserCompressResult } from './compressPdfInBrowser';
import { CHAIN_FAILED_MESSAGE, compressWithFallback, type TryCompress } from './compressWithFallback';

const input = new Uint8Array(1000);

function resultOf(preset: BrowserPresetId, compressedSize: number): BrowserCompressResult {
  return {
    pdf: new Uint8Array(compressedSize),
    stats: {
      originalSize: 1000,
      compressedSize,
      ratio: compressedSize / 1000,
      bytesSaved: 1000 - compressedSize,
      percentageSaved: ((1000 - compressedSize) / 1000) * 100,
      preset,
      timeMs: 1,
      chunksProcessed: 1,
    },
  };
}

type Behaviour = 'fail' | 'hang' | number;

/** A fake compressor that fails, never settles, or succeeds with the given size, per preset. */
function fakeCompressor(behaviour: Partial<Record<BrowserPresetId, Behaviour>>) {
  const tried: BrowserPresetId[] = [];
  const settle: Partial<Record<BrowserPresetId, (r: BrowserCompressResult) => void>> = {};
  const progress: Partial<Record<BrowserPresetId, (p: number) => void>> = {};
  const tryCompress: TryCompress = (_bytes, preset, onProgress) => {
    tried.push(preset);
    progress[preset] = (p) => onProgress(p, 'step');
    const b = behaviour[preset] ?? 'fail';
    if (b === 'fail') return Promise.reject(new Error(`${preset} failed`));
    if (b === 'hang') return new Promise((resolve) => (settle[preset] = resolve));
    onProgress(50, 'half');
    return Promise.resolve(resultOf(preset, b));
  };
  return { tryCompress, tried, settle, progress };
}

describe('compressWithFallback', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it.each([
    ['maximum', { max: 'fail', balanced: 'fail', lossless: 900 }, ['max', 'balanced', 'lossless'], 'lossless', true],
    ['maximum', { max: 'fail', balanced: 600 }, ['max', 'balanced'], 'balanced', true],
    ['maximum', { max: 300 }, ['max'], 'maximum', false],
    ['balanced', { balanced: 'fail', lossless: 900 }, ['balanced', 'lossless'], 'lossless', true],
    ['lossless', { lossless: 900 }, ['lossless'], 'lossless', false],
  ] as const)('%s with %o tries %o and ends with %s', async (preset, behaviour, order, actual, fallback) => {
    const fake = fakeCompressor(behaviour);
    const outcome = await compressWithFallback(input, preset, () => {}, fake.tryCompress);
    expect(fake.tried).toEqual(order);
    expect(outcome.actualPreset).toBe(actual);
    expect(outcome.usedFallback).toBe(fallback);
    expect(outcome.result.stats.ratio).toBeCloseTo(outcome.result.stats.compressedSize / 1000);
  });

  it('fails with its own message when every preset fails', async () => {
    const fake = fakeCompressor({});
    await expect(compressWithFallback(input, 'maximum', () => {}, fake.tryCompress)).rejects.toThrow(
      new Error(CHAIN_FAILED_MESSAGE),
    );
    expect(fake.tried).toEqual(['max', 'balanced', 'lossless']);
  });

  it('reports percentages as fractions and 0 before each further try', async () => {
    const fake = fakeCompressor({ balanced: 'fail', lossless: 900 });
    const reports: number[] = [];
    await compressWithFallback(input, 'balanced', (p) => reports.push(p), fake.tryCompress);
    expect(reports).toEqual([0, 0.5]);
  });

  it('abandons a lossy try after the time limit and ignores what it does later', async () => {
    const fake = fakeCompressor({ balanced: 'hang', lossless: 'hang' });
    const reports: number[] = [];
    const outcome = compressWithFallback(input, 'balanced', (p) => reports.push(p), fake.tryCompress, 120_000);

    await vi.advanceTimersByTimeAsync(119_999);
    expect(fake.tried).toEqual(['balanced']);
    fake.progress.balanced!(70);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.tried).toEqual(['balanced', 'lossless']);

    // The abandoned try finishes late: neither its progress nor its result counts.
    fake.progress.balanced!(99);
    fake.settle.balanced!(resultOf('balanced', 100));
    // Lossless has no time limit.
    await vi.advanceTimersByTimeAsync(10 * 120_000);
    fake.settle.lossless!(resultOf('lossless', 950));

    const done = await outcome;
    expect(done.actualPreset).toBe('lossless');
    expect(done.result.stats.compressedSize).toBe(950);
    expect(reports).toEqual([0.7, 0]);
  });

  it('a lossy try that fails late after a time-out raises nothing unhandled', async () => {
    const rejectLater: ((e: Error) => void)[] = [];
    const tryCompress: TryCompress = (_b, preset) =>
      preset === 'lossless'
        ? Promise.resolve(resultOf('lossless', 990))
        : new Promise((_, reject) => rejectLater.push(reject));
    const unhandled = vi.fn();
    process.on('unhandledRejection', unhandled);
    const outcome = compressWithFallback(input, 'maximum', () => {}, tryCompress, 1000);
    await vi.advanceTimersByTimeAsync(2000);
    expect((await outcome).actualPreset).toBe('lossless');
    rejectLater.forEach((reject) => reject(new Error('late')));
    await vi.advanceTimersByTimeAsync(0);
    process.off('unhandledRejection', unhandled);
    expect(unhandled).not.toHaveBeenCalled();
  });
});
