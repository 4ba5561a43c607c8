import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandFailure } from '../../lib/commandFailure';
import { compressViaCommand } from './compressViaCommand';

const input = new Uint8Array([37, 80, 68, 70, 45]);

describe('compressViaCommand', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['bytes decoded by the bridge', new Uint8Array([1, 2, 3])],
    ['a plain number array', [1, 2, 3]],
  ])('sends the bytes and preset and reads a reply with %s', async (_name, data) => {
    const call = vi.fn().mockResolvedValue({ originalSize: 5, compressedSize: 3, percentSaved: 40.0, data });
    const reports: number[] = [];
    const outcome = await compressViaCommand(input, 'maximum', (p) => reports.push(p), call);
    expect(call).toHaveBeenCalledWith('compress_pdf_bytes', { data: input, preset: 'maximum' });
    expect(reports).toEqual([0.1, 0.2, 0.9, 1]);
    expect(Array.from(outcome.result.pdf)).toEqual([1, 2, 3]);
    expect(outcome.result.stats).toEqual({ originalSize: 5, compressedSize: 3, percentageSaved: 40, ratio: 0.6 });
    expect(outcome).toMatchObject({ actualPreset: 'maximum', usedFallback: false });
  });

  it('gives the ratio 1 for an empty original', async () => {
    const call = vi.fn().mockResolvedValue({ originalSize: 0, compressedSize: 0, percentSaved: 0, data: [] });
    const outcome = await compressViaCommand(input, 'lossless', () => {}, call);
    expect(outcome.result.stats.ratio).toBe(1);
  });

  it.each([
    ['the command\'s own text', () => Promise.reject('Compression task failed: task 7 panicked')],
    ['an Error from the transport', () => Promise.reject(new Error('Load failed'))],
    ['a reply that is no record', () => Promise.resolve(null)],
    ['a reply without bytes', () => Promise.resolve({ originalSize: 5, compressedSize: 3, percentSaved: 40 })],
    ['a reply with a byte out of range', () => Promise.resolve({ originalSize: 5, compressedSize: 1, percentSaved: 80, data: [300] })],
  ])('turns %s into a CommandFailure, never an Error', async (_name, call) => {
    const failure = await compressViaCommand(input, 'balanced', () => {}, call).catch((e) => e);
    expect(failure).toBeInstanceOf(CommandFailure);
    expect(failure).not.toBeInstanceOf(Error);
  });
});
