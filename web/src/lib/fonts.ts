export interface FontOption {
  name: string;
  family: string;
}

export const fonts = {
  default: {
    name: 'Default',
    family: 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, sans-serif',
  },
  sans: { name: 'Sans', family: '"Helvetica Neue", Arial, sans-serif' },
  serif: { name: 'Serif', family: 'Georgia, "Times New Roman", Times, serif' },
  dyslexic: { name: 'Dyslexic', family: '"OpenDyslexic", Inter, ui-sans-serif, system-ui, sans-serif' },
} as const satisfies Record<string, FontOption>;

export type FontId = keyof typeof fonts;

export const fontIds = Object.keys(fonts) as FontId[];

export function isFontId(value: unknown): value is FontId {
  return typeof value === 'string' && Object.hasOwn(fonts, value);
}

export function applyFont(id: FontId): void {
  document.documentElement.style.setProperty('--font-family', fonts[id].family);
}
