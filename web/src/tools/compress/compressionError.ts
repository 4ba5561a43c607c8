import type { BrowserPresetId } from './browserCompressSettings';

export type CompressionPhase = 'validating' | 'compressing';

/** A failure of the in-page compressor. */
export class CompressionError extends Error {
  readonly attemptedPreset: BrowserPresetId;
  readonly originalSize: number;
  readonly phase: CompressionPhase;
  readonly underlyingError: unknown;

  constructor(
    message: string,
    details: {
      attemptedPreset: BrowserPresetId;
      originalSize: number;
      phase: CompressionPhase;
      underlyingError?: unknown;
    },
  ) {
    super(message);
    this.name = 'CompressionError';
    this.attemptedPreset = details.attemptedPreset;
    this.originalSize = details.originalSize;
    this.phase = details.phase;
    this.underlyingError = details.underlyingError;
  }
}
