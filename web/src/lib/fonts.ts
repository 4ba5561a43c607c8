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

// WebKitGTK sets a font up the first time text shows at a new size and weight: about 20 ms each
// with the default stack, whose every family is looked up in turn. A screen bringing three or
// four new ones held the page up for 60-80 ms as it first appeared, so the sizes and weights the
// screens use are set up beforehand, while the page is idle, one per task; and the canvas
// default the page renderer's canvases start from (its first setting cost 30 ms).
const WARM_SIZES_PX = [8, 10, 12, 14, 16, 18];
const WARM_WEIGHTS = [400, 500, 600, 700];
const WARM_START_MS = 500;
const WARM_STEP_MS = 25;

let warming: ReturnType<typeof setTimeout> | undefined;

function setUpText(size: number, weight: number): void {
  const probe = document.createElement('span');
  probe.setAttribute('aria-hidden', 'true');
  probe.textContent = 'Aa';
  Object.assign(probe.style, {
    position: 'fixed',
    top: '0',
    left: '0',
    visibility: 'hidden',
    pointerEvents: 'none',
    fontSize: `${size}px`,
    fontWeight: String(weight),
  });
  document.body.append(probe);
  void probe.offsetWidth;
  probe.remove();
}

function setUpCanvasText(): void {
  const context = document.createElement('canvas').getContext('2d');
  if (!context) return;
  context.font = '10px sans-serif';
  context.measureText('Aa');
}

/** Sets up the current font at the sizes and weights the screens use, in the background. */
export function warmFontFaces(): void {
  clearTimeout(warming);
  const steps = [
    ...WARM_SIZES_PX.flatMap((size) => WARM_WEIGHTS.map((weight) => () => setUpText(size, weight))),
    setUpCanvasText,
  ];
  const next = () => {
    steps.shift()?.();
    if (steps.length > 0) warming = setTimeout(next, WARM_STEP_MS);
  };
  warming = setTimeout(next, WARM_START_MS);
}
