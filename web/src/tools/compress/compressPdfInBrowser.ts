import { pagesOfJpegs, resavePdf } from './compressAssembly';
import { rasterSettings, type BrowserPresetId } from './browserCompressSettings';
import type { OpenRasterizer, RasterPage } from './pageRasterizer';

/** Progress of the in-page compressor, in percent, with what it is doing. */
export type BrowserCompressProgress = (percent: number, message: string) => void;

interface BrowserCompressStats {
  originalSize: number;
  compressedSize: number;
  ratio: number;
  bytesSaved: number;
  percentageSaved: number;
  preset: BrowserPresetId;
  timeMs: number;
  chunksProcessed: number;
}

export interface BrowserCompressResult {
  pdf: Uint8Array;
  stats: BrowserCompressStats;
}

export interface BrowserCompressDeps {
  openRasterizer: OpenRasterizer;
  pause?: (ms: number) => Promise<void>;
  /** Where the documents are made: here by default, in the worker from the screen. */
  resave?: (input: Uint8Array) => Promise<Uint8Array>;
  assemble?: (pages: RasterPage[]) => Promise<Uint8Array>;
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function reduction(before: number, after: number): string {
  return before > 0 ? (((before - after) / before) * 100).toFixed(1) : '0.0';
}

/**
 * Compresses a PDF inside the page: a re-save with object streams, and for the lossy presets a
 * copy whose every page is one JPEG. Returns the smallest of those and the input itself
 * (lossless returns its re-save as it is). Throws the cause of any failure.
 */
export async function compressPdfInBrowser(
  input: Uint8Array,
  preset: BrowserPresetId,
  onProgress: BrowserCompressProgress,
  deps: BrowserCompressDeps,
): Promise<BrowserCompressResult> {
  const started = performance.now();
  const pause = deps.pause ?? wait;
  const report = (percent: number, message: string) => {
    console.info(`[compress] ${message}`);
    onProgress(percent, message);
  };

  report(0, 'Initializing compression...');
  report(0, 'Loading PDF...');
  const { resave = resavePdf, assemble = pagesOfJpegs } = deps;
  const resaving = resave(input);
  report(20, 'Optimizing PDF structure...');
  const resaved = await resaving;
  report(40, `Lossless optimization: ${reduction(input.length, resaved.length)}% reduction`);

  let result: Uint8Array;
  if (preset === 'lossless') {
    result = resaved;
    report(100, 'Lossless compression complete');
  } else {
    report(45, 'Starting image compression...');
    const settings = rasterSettings(input.length, preset);
    // The renderer takes ownership of what it is given, so it gets a copy.
    const rasterizer = await deps.openRasterizer(input.slice());
    let rasterized: Uint8Array;
    try {
      const pages: RasterPage[] = [];
      const n = rasterizer.pageCount;
      for (let i = 1; i <= n; i += 1) {
        report(Math.round(45 + (i / n) * 45), `Compressing page ${i}/${n}...`);
        pages.push(await rasterizer.renderPage(i, settings));
        await pause(settings.pauseMs + (i % 10 === 0 ? settings.tenthPagePauseMs : 0));
      }
      report(90, 'Finalizing compression...');
      rasterized = await assemble(pages);
    } finally {
      await rasterizer.close();
    }
    report(95, `Image compression: ${reduction(input.length, rasterized.length)}% reduction`);

    if (rasterized.length < resaved.length && rasterized.length < input.length) result = rasterized;
    else if (resaved.length < input.length) result = resaved;
    else result = input;
    report(100, 'Compression complete');
  }

  const bytesSaved = input.length - result.length;
  return {
    pdf: result,
    stats: {
      originalSize: input.length,
      compressedSize: result.length,
      ratio: input.length > 0 ? result.length / input.length : 1,
      bytesSaved,
      percentageSaved: input.length > 0 ? (bytesSaved / input.length) * 100 : 0,
      preset,
      timeMs: performance.now() - started,
      chunksProcessed: 1,
    },
  };
}
