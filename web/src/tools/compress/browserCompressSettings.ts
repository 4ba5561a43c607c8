/** The in-page compressor's own preset ids; "max" is the screen's "maximum". */
export type BrowserPresetId = 'lossless' | 'balanced' | 'max';

export interface RasterSettings {
  dpi: number;
  /** JPEG quality, 0 to 1. */
  quality: number;
  /** Neither side of a rendered page exceeds this many pixels. */
  pixelCap: number;
  /** Pause after each page, so the page stays responsive. */
  pauseMs: number;
  /** Further pause after every 10th page. */
  tenthPagePauseMs: number;
}

const MIB = 1024 * 1024;

/** Base JPEG quality of the lossy presets. */
const presetJpegQuality: Record<Exclude<BrowserPresetId, 'lossless'>, number> = {
  balanced: 0.7,
  max: 0.5,
};

// Rows from the largest inputs down; the first whose bound the input size exceeds applies.
const rows: readonly {
  above: number;
  dpi: [max: number, balanced: number];
  quality: [max: number, balanced: number];
  pixelCap: number;
  pauseMs: number;
  tenthPagePauseMs: number;
}[] = [
  { above: 50 * MIB, dpi: [50, 75], quality: [0.35, 0.5], pixelCap: 1536, pauseMs: 100, tenthPagePauseMs: 200 },
  { above: 20 * MIB, dpi: [72, 120], quality: [0.375, 0.7], pixelCap: 2560, pauseMs: 50, tenthPagePauseMs: 0 },
  { above: 10 * MIB, dpi: [100, 150], quality: [presetJpegQuality.max, presetJpegQuality.balanced], pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 },
  { above: -1, dpi: [120, 150], quality: [presetJpegQuality.max, presetJpegQuality.balanced], pixelCap: 4096, pauseMs: 10, tenthPagePauseMs: 0 },
];

/** Resolution, quality, pixel cap and pauses of a lossy preset for an input of this size. */
export function rasterSettings(inputSize: number, preset: Exclude<BrowserPresetId, 'lossless'>): RasterSettings {
  const row = rows.find((r) => inputSize > r.above) ?? rows[rows.length - 1];
  const pick = preset === 'max' ? 0 : 1;
  return {
    dpi: row.dpi[pick],
    quality: row.quality[pick],
    pixelCap: row.pixelCap,
    pauseMs: row.pauseMs,
    tenthPagePauseMs: row.tenthPagePauseMs,
  };
}

/**
 * Pixel size of a page rendered at `dpi` (scale at most 2.5), shrunk so both sides fit the cap.
 * `widthPt` and `heightPt` are the page's size in points.
 */
export function rasterSize(
  widthPt: number,
  heightPt: number,
  dpi: number,
  pixelCap: number,
): { scale: number; width: number; height: number } {
  let scale = Math.min(dpi / 72, 2.5);
  let width = Math.floor(widthPt * scale);
  let height = Math.floor(heightPt * scale);
  if (width > pixelCap || height > pixelCap) {
    scale *= Math.min(pixelCap / width, pixelCap / height);
    width = Math.min(pixelCap, Math.floor(widthPt * scale));
    height = Math.min(pixelCap, Math.floor(heightPt * scale));
  }
  return { scale, width: Math.max(1, width), height: Math.max(1, height) };
}
