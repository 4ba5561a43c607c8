import i18n from 'i18next';
import { initReactI18next } from 'react-i18next';
import { readSavedLanguage } from '../stores/languageStore';
import { de } from './locales/de';
import { en } from './locales/en';
import { es } from './locales/es';
import { fr } from './locales/fr';
import { ja } from './locales/ja';
import { ko } from './locales/ko';
import { pt } from './locales/pt';
import { zh } from './locales/zh';

export const translationTables = { en, zh, es, pt, ja, ko, de, fr } as const;

/** Starts the one translation instance; the tables are inline, so it is ready on return. */
export function initI18n(): typeof i18n {
  if (i18n.isInitialized) return i18n;
  void i18n.use(initReactI18next).init({
    resources: Object.fromEntries(
      Object.entries(translationTables).map(([lng, table]) => [lng, { translation: table }]),
    ),
    lng: readSavedLanguage() ?? 'en',
    fallbackLng: 'en',
    // React renders texts as plain text, so values go in unchanged.
    interpolation: { escapeValue: false },
    initAsync: false,
  });
  return i18n;
}

export { i18n };
