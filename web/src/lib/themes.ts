export interface Theme {
  name: string;
  isDark: boolean;
  bg: string;
  surface: string;
  surfaceHover: string;
  border: string;
  text: string;
  textSecondary: string;
  accent: string;
  accentText: string;
  success: string;
  error: string;
  cardBg: string;
  cardBorder: string;
  logoBody: string;
  logoAccent: string;
}

export type ThemeColor = Exclude<keyof Theme, 'name' | 'isDark'>;

export const themes = {
  light: {
    name: 'Light', isDark: false,
    bg: '#F5F8FF', surface: '#FFFFFF', surfaceHover: '#E2E6EF', border: '#E2E8F0',
    text: '#1E293B', textSecondary: '#64748B', accent: '#2563EB', accentText: '#FFFFFF',
    success: '#22C55E', error: '#EF4444', cardBg: '#FFFFFF', cardBorder: '#E2E8F0',
    logoBody: '#000000', logoAccent: '#2563EB',
  },
  catppuccinLatte: {
    name: 'Catppuccin Latte', isDark: false,
    bg: '#EFF1F5', surface: '#FFFFFF', surfaceHover: '#DCE0E8', border: '#CCD0DA',
    text: '#4C4F69', textSecondary: '#6C6F85', accent: '#8839EF', accentText: '#FFFFFF',
    success: '#22C55E', error: '#D20F39', cardBg: '#FFFFFF', cardBorder: '#CCD0DA',
    logoBody: '#4C4F69', logoAccent: '#8839EF',
  },
  sakura: {
    name: 'Sakura', isDark: false,
    bg: '#FFF5F7', surface: '#FFFFFF', surfaceHover: '#FFE4EC', border: '#FBCFE8',
    text: '#4A2030', textSecondary: '#9D5070', accent: '#EC4899', accentText: '#FFFFFF',
    success: '#22C55E', error: '#EF4444', cardBg: '#FFFFFF', cardBorder: '#FBCFE8',
    logoBody: '#4A2030', logoAccent: '#EC4899',
  },
  evergreen: {
    name: 'Evergreen', isDark: false,
    bg: '#F2FBF6', surface: '#FFFFFF', surfaceHover: '#E2F5EB', border: '#C2E5D3',
    text: '#1A3C2A', textSecondary: '#4A7A5E', accent: '#66c064', accentText: '#FFFFFF',
    success: '#22C55E', error: '#EF4444', cardBg: '#FFFFFF', cardBorder: '#C2E5D3',
    logoBody: '#1A3C2A', logoAccent: '#66C064',
  },
  dark: {
    name: 'Dark', isDark: true,
    bg: '#0a0a0f', surface: '#111827', surfaceHover: '#171c28', border: '#1a2744',
    text: '#F8FAFC', textSecondary: '#7B8DA6', accent: '#4F6BF6', accentText: '#FFFFFF',
    success: '#22C55E', error: '#EF4444', cardBg: '#111827', cardBorder: '#1a2744',
    logoBody: '#F8FAFC', logoAccent: '#4F6BF6',
  },
  dracula: {
    name: 'Dracula', isDark: true,
    bg: '#282A36', surface: '#363949', surfaceHover: '#515468', border: '#6272A4',
    text: '#F8F8F2', textSecondary: '#BFBFBF', accent: '#BD93F9', accentText: '#FFFFFF',
    success: '#50FA7B', error: '#FF5555', cardBg: '#44475A', cardBorder: '#6272A4',
    logoBody: '#F8F8F2', logoAccent: '#BD93F9',
  },
  nord: {
    name: 'Nord', isDark: true,
    bg: '#2E3440', surface: '#3B4252', surfaceHover: '#434C5E', border: '#4C566A',
    text: '#ECEFF4', textSecondary: '#D8DEE9', accent: '#88C0D0', accentText: '#2E3440',
    success: '#A3BE8C', error: '#BF616A', cardBg: '#3B4252', cardBorder: '#4C566A',
    logoBody: '#ECEFF4', logoAccent: '#88C0D0',
  },
  midnight: {
    name: 'Midnight', isDark: true,
    bg: '#020617', surface: '#0F172A', surfaceHover: '#1E293B', border: '#1E293B',
    text: '#E2E8F0', textSecondary: '#8896AB', accent: '#70cfec', accentText: '#020617',
    success: '#22C55E', error: '#EF4444', cardBg: '#0F172A', cardBorder: '#1E293B',
    logoBody: '#E2E8F0', logoAccent: '#70CFEC',
  },
} as const satisfies Record<string, Theme>;

export type ThemeId = keyof typeof themes;

const themeIds = Object.keys(themes) as ThemeId[];
export const lightThemeIds = themeIds.filter((id) => !themes[id].isDark);
export const darkThemeIds = themeIds.filter((id) => themes[id].isDark);

/** The custom property set from each colour, in the order they are written. */
export const themeCssVariables: ReadonlyArray<readonly [ThemeColor, string]> = [
  ['bg', '--color-bg'],
  ['surface', '--color-surface'],
  ['surfaceHover', '--color-surface-hover'],
  ['border', '--color-border'],
  ['text', '--color-text'],
  ['textSecondary', '--color-text-secondary'],
  ['accent', '--color-accent'],
  ['accentText', '--color-accent-text'],
  ['success', '--color-success'],
  ['error', '--color-error'],
  ['cardBg', '--color-card-bg'],
  ['cardBorder', '--color-card-border'],
  ['logoBody', '--logo-body'],
  ['logoAccent', '--logo-accent'],
];

export function isThemeId(value: unknown): value is ThemeId {
  return typeof value === 'string' && Object.hasOwn(themes, value);
}

/** Writes the theme's colours on the root element; an unknown id changes nothing. */
export function applyTheme(id: string): void {
  if (!isThemeId(id)) return;
  const theme: Theme = themes[id];
  const root = document.documentElement;
  for (const [field, property] of themeCssVariables) {
    root.style.setProperty(property, theme[field]);
  }
  root.setAttribute('data-theme', id);
}
