import type { CommandCall } from '../../lib/commandFailure';

/** What the Convert screen needs of the desktop shell. */
export interface ConvertBridge {
  /** True inside the desktop app. */
  isDesktop(): boolean;
  call: CommandCall;
  /** Subscribes to a native event; resolves to the function that ends the subscription. */
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  /** Moves a file through the shell's file system. */
  rename(from: string, to: string): Promise<void>;
}

/** One rendered page as the export command reports it. */
export interface PageImage {
  pageNumber: number;
  filePath: string;
  fileName: string;
  width: number;
  height: number;
  fileSize: number;
}

export interface ImagesToPdfResult {
  outputPath: string;
  pageCount: number;
  totalSize: number;
}

export const DESKTOP_ONLY_MESSAGE = 'PDF to Image export requires the desktop app.';
export const NO_PAGES_MESSAGE = 'No pages were rendered.';
