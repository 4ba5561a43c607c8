import { create } from 'zustand';
import { readStorage, writeStorage } from '../lib/storage';
import { applyTheme, isThemeId, themes, type Theme, type ThemeId } from '../lib/themes';

export const THEME_STORAGE_KEY = 'folvane-theme-saved';

export function readSavedTheme(): ThemeId | null {
  const stored = readStorage(THEME_STORAGE_KEY);
  return isThemeId(stored) ? stored : null;
}

export function saveTheme(id: ThemeId): void {
  writeStorage(THEME_STORAGE_KEY, id);
}

/** Read once when the page loads; later saves do not change it. */
export const initialThemeId: ThemeId = readSavedTheme() ?? 'light';

interface ThemeState {
  themeId: ThemeId;
  /** Applies at once; only the save popover stores it. */
  setTheme: (id: ThemeId) => void;
}

export const useThemeStore = create<ThemeState>()((set) => ({
  themeId: initialThemeId,
  setTheme: (id) => {
    applyTheme(id);
    set({ themeId: id });
  },
}));

export function useTheme(): { themeId: ThemeId; theme: Theme; setTheme: (id: ThemeId) => void } {
  const themeId = useThemeStore((s) => s.themeId);
  const setTheme = useThemeStore((s) => s.setTheme);
  return { themeId, theme: themes[themeId], setTheme };
}
