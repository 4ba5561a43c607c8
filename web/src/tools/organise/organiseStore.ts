import { create } from 'zustand';
import type { DocumentFile } from '../../lib/intake/documentFile';
import type { PageSelection } from '../../lib/pages/pageSelection';
import type { ToolStatus } from '../../lib/pages/toolStatus';

export const UNDO_LIMIT = 50;

type Rotations = Record<number, number>;

export interface UndoSnapshot {
  pageOrder: number[];
  rotations: Rotations;
}

interface OrganiseState {
  file: DocumentFile | null;
  selectedPages: PageSelection;
  pageOrder: number[];
  rotations: Rotations;
  organiseStatus: ToolStatus;
  isOrganising: boolean;
  organiseProgress: number;
  error: string | null;
  undoStack: UndoSnapshot[];

  setFile: (file: DocumentFile) => void;
  clearFile: () => void;
  setSelectedPages: (selection: PageSelection) => void;
  setPageOrder: (order: number[]) => void;
  rotatePage: (index: number) => void;
  rotateSelected: () => void;
  resetRotations: () => void;
  resetOrder: () => void;
  reverseOrder: () => void;
  selectAll: () => void;
  deselectAll: () => void;
  undo: () => void;
  setOrganiseStatus: (status: ToolStatus) => void;
  setOrganising: (isOrganising: boolean) => void;
  setProgress: (progress: number) => void;
  setError: (error: string | null) => void;
}

const identityOrder = (pageCount: number) => Array.from({ length: pageCount }, (_, i) => i);

function stepRotation(rotations: Rotations, index: number): void {
  const next = ((rotations[index] ?? 0) + 90) % 360;
  if (next === 0) delete rotations[index];
  else rotations[index] = next;
}

/**
 * Saves the current order and rotations before an action changes them, also when it changes
 * nothing. The selection is deliberately not part of a snapshot: undo never changes it.
 */
function pushUndoSnapshot(state: OrganiseState): UndoSnapshot[] {
  const stack = [...state.undoStack, { pageOrder: [...state.pageOrder], rotations: { ...state.rotations } }];
  return stack.length > UNDO_LIMIT ? stack.slice(stack.length - UNDO_LIMIT) : stack;
}

export const useOrganiseStore = create<OrganiseState>()((set) => ({
  file: null,
  selectedPages: 'all',
  pageOrder: [],
  rotations: {},
  organiseStatus: { state: 'ready' },
  isOrganising: false,
  organiseProgress: 0,
  error: null,
  undoStack: [],

  setFile: ({ id, name, pageCount, sizeBytes, arrayBuffer, sourceType }) =>
    set({
      file: { id, name, pageCount, sizeBytes, arrayBuffer, sourceType },
      selectedPages: 'all',
      pageOrder: identityOrder(pageCount),
      rotations: {},
      error: null,
      undoStack: [],
    }),
  clearFile: () =>
    set({
      file: null,
      selectedPages: 'all',
      pageOrder: [],
      rotations: {},
      error: null,
      organiseStatus: { state: 'ready' },
      undoStack: [],
    }),
  setSelectedPages: (selectedPages) => set({ selectedPages }),
  setPageOrder: (pageOrder) => set((state) => ({ undoStack: pushUndoSnapshot(state), pageOrder: [...pageOrder] })),
  rotatePage: (index) =>
    set((state) => {
      const rotations = { ...state.rotations };
      stepRotation(rotations, index);
      return { undoStack: pushUndoSnapshot(state), rotations };
    }),
  rotateSelected: () =>
    set((state) => {
      const rotations = { ...state.rotations };
      const targets = state.selectedPages === 'all' ? state.pageOrder : state.selectedPages;
      for (const index of targets) stepRotation(rotations, index);
      return { undoStack: pushUndoSnapshot(state), rotations };
    }),
  resetRotations: () => set((state) => ({ undoStack: pushUndoSnapshot(state), rotations: {} })),
  resetOrder: () =>
    set((state) => ({ undoStack: pushUndoSnapshot(state), pageOrder: identityOrder(state.file?.pageCount ?? 0) })),
  reverseOrder: () => set((state) => ({ undoStack: pushUndoSnapshot(state), pageOrder: [...state.pageOrder].reverse() })),
  selectAll: () => set({ selectedPages: 'all' }),
  deselectAll: () => set({ selectedPages: [] }),
  undo: () =>
    set((state) => {
      const last = state.undoStack.at(-1);
      if (!last) return {};
      return { undoStack: state.undoStack.slice(0, -1), pageOrder: last.pageOrder, rotations: last.rotations };
    }),
  setOrganiseStatus: (organiseStatus) => set({ organiseStatus }),
  setOrganising: (isOrganising) => set({ isOrganising }),
  setProgress: (organiseProgress) => set({ organiseProgress }),
  setError: (error) => set({ error }),
}));
