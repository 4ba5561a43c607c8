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

const FONT_WAIT_LIMIT_MS = 500;

/** Resolves once both OpenDyslexic faces are loaded, or after FONT_WAIT_LIMIT_MS at most. */
export function dyslexicFontReady(): Promise<void> {
  if (typeof document === 'undefined' || !document.fonts) return Promise.resolve();
  const loads = Promise.all([document.fonts.load('400 1em OpenDyslexic'), document.fonts.load('700 1em OpenDyslexic')]);
  const limit = new Promise((done) => setTimeout(done, FONT_WAIT_LIMIT_MS));
  return Promise.race([loads, limit]).then(
    () => undefined,
    () => undefined,
  );
}
