// The current language lives in the translation library, not in a store of its own; this module
// holds its persistence and a hook for components.
import { useTranslation } from 'react-i18next';
import { isLanguageId, type LanguageId } from '../lib/languages';
import { readStorage, writeStorage } from '../lib/storage';

export const LANGUAGE_STORAGE_KEY = 'folvane-language-saved';

export function readSavedLanguage(): LanguageId | null {
  const stored = readStorage(LANGUAGE_STORAGE_KEY);
  return isLanguageId(stored) ? stored : null;
}

export function saveLanguage(id: string): void {
  writeStorage(LANGUAGE_STORAGE_KEY, id);
}

export function useLanguage(): { language: string; setLanguage: (id: LanguageId) => void } {
  const { i18n } = useTranslation();
  return {
    language: i18n.language,
    setLanguage: (id) => void i18n.changeLanguage(id),
  };
}
