import { create } from 'zustand';
import { applyFont, isFontId, warmFontFaces, type FontId } from '../lib/fonts';
import { readStorage, writeStorage } from '../lib/storage';

export const FONT_STORAGE_KEY = 'folvane-font-saved';

export function readSavedFont(): FontId {
  const stored = readStorage(FONT_STORAGE_KEY);
  return isFontId(stored) ? stored : 'default';
}

export function saveFont(id: FontId): void {
  writeStorage(FONT_STORAGE_KEY, id);
}

/** Read once when the page loads. */
export const initialFontId: FontId = readSavedFont();

interface FontState {
  fontId: FontId;
  /** Applies at once; only the save popover stores it. */
  setFont: (id: FontId) => void;
}

export const useFontStore = create<FontState>()((set) => ({
  fontId: initialFontId,
  setFont: (id) => {
    applyFont(id);
    warmFontFaces();
    set({ fontId: id });
  },
}));
