import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { applyFont, fonts } from '../lib/fonts';
import { languageName } from '../lib/languages';
import { applyTheme, darkThemeIds, lightThemeIds, themeCssVariables, themes } from '../lib/themes';
import { FONT_STORAGE_KEY, readSavedFont, saveFont, useFontStore } from './fontStore';
import { LANGUAGE_STORAGE_KEY, readSavedLanguage, saveLanguage } from './languageStore';
import { readSavedTheme, saveTheme, THEME_STORAGE_KEY, useThemeStore } from './themeStore';

function breakStorage() {
  vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
    throw new DOMException('denied', 'SecurityError');
  });
  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  vi.restoreAllMocks();
  document.documentElement.removeAttribute('style');
  document.documentElement.removeAttribute('data-theme');
  useThemeStore.setState(useThemeStore.getInitialState());
  useFontStore.setState(useFontStore.getInitialState());
});

describe('saved appearance', () => {
  it.each([
    // stored value, theme, font, language
    [null, null, 'default', null],
    ['nord', 'nord', 'default', null],
    ['Nord', null, 'default', null],
    ['sepia', null, 'default', null],
    ['serif', null, 'serif', null],
    ['mono', null, 'default', null],
    ['ja', null, 'default', 'ja'],
    ['en-US', null, 'default', null],
    ['__proto__', null, 'default', null],
    ['', null, 'default', null],
  ])('stored %j reads as theme %j, font %j, language %j', (stored, theme, font, language) => {
    if (stored !== null) {
      for (const key of [THEME_STORAGE_KEY, FONT_STORAGE_KEY, LANGUAGE_STORAGE_KEY]) localStorage.setItem(key, stored);
    }
    expect(readSavedTheme()).toBe(theme);
    expect(readSavedFont()).toBe(font);
    expect(readSavedLanguage()).toBe(language);
  });

  it('gives the defaults when storage throws, and ignores failed writes', () => {
    localStorage.setItem(THEME_STORAGE_KEY, 'nord');
    breakStorage();
    expect(readSavedTheme()).toBeNull();
    expect(readSavedFont()).toBe('default');
    expect(readSavedLanguage()).toBeNull();
    expect(() => {
      saveTheme('dracula');
      saveFont('serif');
      saveLanguage('fr');
    }).not.toThrow();
  });

  it('writes the three keys only when saved', () => {
    useThemeStore.getState().setTheme('dracula');
    useFontStore.getState().setFont('dyslexic');
    expect(localStorage.length).toBe(0);
    saveTheme('dracula');
    saveFont('dyslexic');
    saveLanguage('ko');
    expect([THEME_STORAGE_KEY, FONT_STORAGE_KEY, LANGUAGE_STORAGE_KEY].map((k) => localStorage.getItem(k))).toEqual([
      'dracula',
      'dyslexic',
      'ko',
    ]);
  });
});

describe('applying appearance', () => {
  it('writes the fourteen colours in order and then marks the theme', () => {
    const root = document.documentElement;
    applyTheme('nord');
    const properties = Array.from({ length: root.style.length }, (_, i) => root.style.item(i));
    expect(properties).toEqual(themeCssVariables.map(([, property]) => property));
    expect(root.style.getPropertyValue('--color-accent-text')).toBe('#2E3440');
    expect(root.style.getPropertyValue('--logo-accent')).toBe('#88C0D0');
    expect(root.dataset.theme).toBe('nord');
  });

  it('keeps the exact case of the table', () => {
    applyTheme('midnight');
    expect(document.documentElement.style.getPropertyValue('--color-accent')).toBe('#70cfec');
    expect(document.documentElement.style.getPropertyValue('--logo-accent')).toBe('#70CFEC');
  });

  it('ignores an unknown theme id', () => {
    applyTheme('light');
    applyTheme('sepia');
    applyTheme('toString');
    expect(document.documentElement.dataset.theme).toBe('light');
  });

  it('applies theme and font through the stores without storing them', () => {
    useThemeStore.getState().setTheme('sakura');
    useFontStore.getState().setFont('serif');
    expect(useThemeStore.getState().themeId).toBe('sakura');
    expect(document.documentElement.style.getPropertyValue('--color-accent')).toBe('#EC4899');
    expect(document.documentElement.style.getPropertyValue('--font-family')).toBe(fonts.serif.family);
    expect(localStorage.length).toBe(0);
  });

  it('sets the font stack as given', () => {
    applyFont('dyslexic');
    expect(document.documentElement.style.getPropertyValue('--font-family')).toBe(
      '"OpenDyslexic", Inter, ui-sans-serif, system-ui, sans-serif',
    );
  });
});

describe('appearance tables', () => {
  it('splits the themes into light and dark in table order', () => {
    expect(lightThemeIds).toEqual(['light', 'catppuccinLatte', 'sakura', 'evergreen']);
    expect(darkThemeIds).toEqual(['dark', 'dracula', 'nord', 'midnight']);
    expect(darkThemeIds.every((id) => themes[id].isDark)).toBe(true);
  });

  it.each([
    ['ja', '日本語'],
    ['pt', 'Português'],
    ['xx', 'xx'],
  ])('names language %s as %s', (id, name) => {
    expect(languageName(id)).toBe(name);
  });
});
