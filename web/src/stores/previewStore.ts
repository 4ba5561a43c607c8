import { create } from 'zustand';

export type ZoomLevel = 'fit' | 75 | 100 | 150;

interface PreviewState {
  fileId: string | null;
  arrayBuffer: ArrayBuffer | null;
  pageIndex: number;
  totalPages: number;
  isOpen: boolean;
  zoomLevel: ZoomLevel;
  open: (fileId: string, arrayBuffer: ArrayBuffer, pageIndex: number, totalPages: number) => void;
  /** Leaves the zoom as it is: the chosen zoom lasts for the page's life. */
  close: () => void;
  setPage: (pageIndex: number) => void;
  setZoom: (zoomLevel: ZoomLevel) => void;
}

export const usePreviewStore = create<PreviewState>()((set) => ({
  fileId: null,
  arrayBuffer: null,
  pageIndex: 0,
  totalPages: 0,
  isOpen: false,
  zoomLevel: 'fit',
  open: (fileId, arrayBuffer, pageIndex, totalPages) => set({ fileId, arrayBuffer, pageIndex, totalPages, isOpen: true }),
  close: () => set({ isOpen: false, fileId: null, arrayBuffer: null, pageIndex: 0, totalPages: 0 }),
  setPage: (pageIndex) => set({ pageIndex }),
  setZoom: (zoomLevel) => set({ zoomLevel }),
}));
