import { create } from 'zustand';
import type { DocumentFile } from '../../lib/intake/documentFile';
import type { PageSelection } from '../../lib/pages/pageSelection';
import type { ToolStatus } from '../../lib/pages/toolStatus';

interface MergeState {
  /** In merge order; an image is already a one-page PDF with sourceType "image". */
  files: DocumentFile[];
  isMerging: boolean;
  mergeProgress: number;
  error: string | null;
  /** Per file id; a file without an entry counts as "all". */
  selectedPages: Record<string, PageSelection>;
  expandedFiles: Set<string>;
  mergeStatus: ToolStatus;

  addFiles: (files: DocumentFile[]) => void;
  removeFile: (id: string) => void;
  reorderFiles: (activeId: string, overId: string) => void;
  setMerging: (isMerging: boolean) => void;
  setProgress: (progress: number) => void;
  setError: (error: string | null) => void;
  setMergeStatus: (status: ToolStatus) => void;
  setSelectedPages: (id: string, selection: PageSelection) => void;
  toggleExpanded: (id: string) => void;
  collapseAll: () => void;
  restoreExpanded: (expanded: Set<string>) => void;
}

export const useMergeStore = create<MergeState>()((set) => ({
  files: [],
  isMerging: false,
  mergeProgress: 0,
  error: null,
  selectedPages: {},
  expandedFiles: new Set(),
  mergeStatus: { state: 'ready' },

  addFiles: (added) => set((state) => ({ files: [...state.files, ...added], error: null })),
  removeFile: (id) =>
    set((state) => {
      const { [id]: _dropped, ...selectedPages } = state.selectedPages;
      const expandedFiles = new Set(state.expandedFiles);
      expandedFiles.delete(id);
      return { files: state.files.filter((file) => file.id !== id), selectedPages, expandedFiles };
    }),
  reorderFiles: (activeId, overId) =>
    set((state) => {
      const from = state.files.findIndex((file) => file.id === activeId);
      const to = state.files.findIndex((file) => file.id === overId);
      if (from < 0 || to < 0) return {};
      const files = [...state.files];
      const [moved] = files.splice(from, 1);
      files.splice(to, 0, moved);
      return { files };
    }),
  setMerging: (isMerging) => set({ isMerging }),
  setProgress: (mergeProgress) => set({ mergeProgress }),
  setError: (error) => set({ error }),
  setMergeStatus: (mergeStatus) => set({ mergeStatus }),
  setSelectedPages: (id, selection) =>
    set((state) => ({ selectedPages: { ...state.selectedPages, [id]: selection } })),
  toggleExpanded: (id) =>
    set((state) => {
      const expandedFiles = new Set(state.expandedFiles);
      if (!expandedFiles.delete(id)) expandedFiles.add(id);
      return { expandedFiles };
    }),
  collapseAll: () => set({ expandedFiles: new Set() }),
  restoreExpanded: (expanded) => set({ expandedFiles: new Set(expanded) }),
}));
