export interface LanguageOption {
  id: string;
  name: string;
  /** flag-icons country code */
  flag: string;
}

export const languages = [
  { id: 'en', name: 'English', flag: 'us' },
  { id: 'zh', name: '简体中文', flag: 'cn' },
  { id: 'es', name: 'Español', flag: 'es' },
  { id: 'pt', name: 'Português', flag: 'br' },
  { id: 'ja', name: '日本語', flag: 'jp' },
  { id: 'ko', name: '한국어', flag: 'kr' },
  { id: 'de', name: 'Deutsch', flag: 'de' },
  { id: 'fr', name: 'Français', flag: 'fr' },
] as const satisfies readonly LanguageOption[];

export type LanguageId = (typeof languages)[number]['id'];

export function isLanguageId(value: unknown): value is LanguageId {
  return languages.some((language) => language.id === value);
}

/** The language's own name; an unknown id is shown as it is. */
export function languageName(id: string): string {
  return languages.find((language) => language.id === id)?.name ?? id;
}
