import { create } from 'zustand';
import type { DocumentFile } from '../../lib/intake/documentFile';
import type { ToolStatus } from '../../lib/pages/toolStatus';
import type { CompressPreset } from './compressPresets';

/** The document to compress: a loaded document without its source kind. */
type CompressDocument = Omit<DocumentFile, 'sourceType'>;

interface CompressState {
  file: CompressDocument | null;
  preset: CompressPreset;
  compressStatus: ToolStatus;
  isCompressing: boolean;
  compressProgress: number;
  error: string | null;

  setFile: (file: CompressDocument) => void;
  clearFile: () => void;
  setPreset: (preset: CompressPreset) => void;
  setCompressStatus: (status: ToolStatus) => void;
  setCompressing: (isCompressing: boolean) => void;
  setProgress: (progress: number) => void;
  setError: (error: string | null) => void;
}

export const useCompressStore = create<CompressState>()((set) => ({
  file: null,
  preset: 'balanced',
  compressStatus: { state: 'ready' },
  isCompressing: false,
  compressProgress: 0,
  error: null,

  setFile: (file) => set({ file, error: null, compressStatus: { state: 'ready' } }),
  clearFile: () => set({ file: null, error: null, compressStatus: { state: 'ready' } }),
  setPreset: (preset) => set({ preset }),
  setCompressStatus: (compressStatus) => set({ compressStatus }),
  setCompressing: (isCompressing) => set({ isCompressing }),
  setProgress: (compressProgress) => set({ compressProgress }),
  setError: (error) => set({ error }),
}));
