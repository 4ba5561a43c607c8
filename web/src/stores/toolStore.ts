import { create } from 'zustand';

export type ToolId = 'merge' | 'organise' | 'compress' | 'convert';

/** A finished document handed from one tool to another. */
export interface ToolTransfer {
  /** A buffer of its own, so the receiver may keep it. */
  data: ArrayBuffer;
  name: string;
  pageCount: number;
  sizeBytes: number;
}

interface ToolState {
  currentTool: ToolId | null;
  pendingTransfer: ToolTransfer | null;
  setCurrentTool: (tool: ToolId | null) => void;
  transferToTool: (tool: ToolId, transfer: ToolTransfer) => void;
  /** Hands the pending transfer over once; afterwards null. */
  consumeTransfer: () => ToolTransfer | null;
}

export const useToolStore = create<ToolState>()((set, get) => ({
  currentTool: null,
  pendingTransfer: null,
  setCurrentTool: (tool) => set({ currentTool: tool }),
  transferToTool: (tool, transfer) => set({ currentTool: tool, pendingTransfer: transfer }),
  consumeTransfer: () => {
    const transfer = get().pendingTransfer;
    if (transfer) set({ pendingTransfer: null });
    return transfer;
  },
}));
