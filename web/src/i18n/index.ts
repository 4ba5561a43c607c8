import i18n, { type InitOptions, type Resource } from 'i18next';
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

/** In the order the language menu lists them. */
export const translationTables = { en, zh, es, pt, ja, ko, de, fr } as const;

export function translationResources(): Resource {
  return Object.fromEntries(Object.entries(translationTables).map(([lng, table]) => [lng, { translation: table }]));
}

export function i18nOptions(lng: string, resources: Resource = translationResources()): InitOptions {
  return {
    resources,
    lng,
    fallbackLng: 'en',
    // React renders texts as plain text, so values go in unchanged.
    interpolation: { escapeValue: false },
    initAsync: false,
  };
}

/** Starts the one translation instance; the tables are inline, so it is ready on return. */
export function initI18n(): typeof i18n {
  if (!i18n.isInitialized) void i18n.use(initReactI18next).init(i18nOptions(readSavedLanguage() ?? 'en'));
  return i18n;
}

export { i18n };
