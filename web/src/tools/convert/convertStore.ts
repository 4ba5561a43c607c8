import { create } from 'zustand';
import type { DocumentFile } from '../../lib/intake/documentFile';
import type { ToolStatus } from '../../lib/pages/toolStatus';
import type { PageImage } from './convertBridge';
import type { ImageFormat } from './exportNames';

export type ConvertMode = 'images-to-pdf' | 'pdf-to-images';

/** One listed image. `thumbnailUrl` is an object URL of the file itself, revoked when the entry goes. */
export interface ImageEntry {
  id: string;
  name: string;
  sizeBytes: number;
  width: number;
  height: number;
  thumbnailUrl: string;
  arrayBuffer: ArrayBuffer;
}

export type ConvertPdf = Omit<DocumentFile, 'sourceType'>;

export const dpiOptions = [
  { value: 72, label: '72 DPI', descKey: 'convert.screen' },
  { value: 150, label: '150 DPI', descKey: 'convert.standard' },
  { value: 300, label: '300 DPI', descKey: 'convert.print' },
] as const;

type Dpi = (typeof dpiOptions)[number]['value'];

export const formatOptions = [
  { value: 'jpg', descKey: 'convert.smallerFiles' },
  { value: 'png', descKey: 'convert.losslessQuality' },
] as const satisfies readonly { value: ImageFormat; descKey: string }[];

/** The format and resolution an export was made with, kept beside its records. */
interface ExportSettings {
  format: ImageFormat;
  dpi: Dpi;
}

interface ConvertState {
  mode: ConvertMode;
  imageFiles: ImageEntry[];
  pdfFile: ConvertPdf | null;
  outputFormat: ImageFormat;
  dpi: Dpi;
  exportedPages: PageImage[];
  exportSettings: ExportSettings | null;
  convertStatus: ToolStatus;
  isConverting: boolean;
  convertProgress: number;
  error: string | null;

  setMode: (mode: ConvertMode) => void;
  addImageFiles: (entries: ImageEntry[]) => void;
  removeImageFile: (id: string) => void;
  reorderImageFiles: (activeId: string, overId: string) => void;
  clearImageFiles: () => void;
  setPdfFile: (file: ConvertPdf) => void;
  clearPdfFile: () => void;
  setOutputFormat: (format: ImageFormat) => void;
  setDpi: (dpi: Dpi) => void;
  setExportedPages: (pages: PageImage[], settings: ExportSettings) => void;
  setConvertStatus: (status: ToolStatus) => void;
  setConverting: (isConverting: boolean) => void;
  setProgress: (progress: number) => void;
  setError: (error: string | null) => void;
}

const ready: ToolStatus = { state: 'ready' };

export const useConvertStore = create<ConvertState>()((set) => ({
  mode: 'images-to-pdf',
  imageFiles: [],
  pdfFile: null,
  outputFormat: 'jpg',
  dpi: 150,
  exportedPages: [],
  exportSettings: null,
  convertStatus: ready,
  isConverting: false,
  convertProgress: 0,
  error: null,

  setMode: (mode) => set({ mode, error: null, exportedPages: [], exportSettings: null, convertStatus: ready }),
  addImageFiles: (entries) => set((state) => ({ imageFiles: [...state.imageFiles, ...entries], error: null })),
  removeImageFile: (id) => set((state) => ({ imageFiles: state.imageFiles.filter((entry) => entry.id !== id) })),
  reorderImageFiles: (activeId, overId) =>
    set((state) => {
      const from = state.imageFiles.findIndex((entry) => entry.id === activeId);
      const to = state.imageFiles.findIndex((entry) => entry.id === overId);
      if (from < 0 || to < 0) return {};
      const imageFiles = [...state.imageFiles];
      const [moved] = imageFiles.splice(from, 1);
      imageFiles.splice(to, 0, moved);
      return { imageFiles };
    }),
  clearImageFiles: () => set({ imageFiles: [], error: null, convertStatus: ready }),
  setPdfFile: (pdfFile) => set({ pdfFile, error: null, exportedPages: [], exportSettings: null, convertStatus: ready }),
  clearPdfFile: () => set({ pdfFile: null, error: null, exportedPages: [], exportSettings: null, convertStatus: ready }),
  setOutputFormat: (outputFormat) => set({ outputFormat }),
  setDpi: (dpi) => set({ dpi }),
  setExportedPages: (exportedPages, exportSettings) => set({ exportedPages, exportSettings }),
  setConvertStatus: (convertStatus) => set({ convertStatus }),
  setConverting: (isConverting) => set({ isConverting }),
  setProgress: (convertProgress) => set({ convertProgress }),
  setError: (error) => set({ error }),
}));
