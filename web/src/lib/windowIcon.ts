import { hasNativeBridge } from './bridge';
import { darkWindowIcon, lightWindowIcon } from './windowIconImages';

const WINDOW_ICON_DELAY_MS = 200;
const darkSchemeQuery = '(prefers-color-scheme: dark)';

function prefersDarkScheme(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia(darkSchemeQuery).matches;
}

async function fetchBytes(url: string): Promise<Uint8Array> {
  const response = await fetch(url);
  return new Uint8Array(await response.arrayBuffer());
}

/**
 * Gives the window the icon that suits the system's colour scheme (not the page's theme).
 * Outside the desktop program it does nothing; a failure keeps the previous icon.
 */
export async function setAdaptiveWindowIcon(): Promise<void> {
  if (!hasNativeBridge()) return;
  try {
    // Loaded on first use only: a plain browser never needs them.
    const [{ Image }, { getCurrentWindow }] = await Promise.all([import('../shell/image'), import('../shell/window')]);
    const bytes = await fetchBytes(prefersDarkScheme() ? darkWindowIcon : lightWindowIcon);
    const image = await Image.fromBytes(bytes);
    await getCurrentWindow().setIcon(image);
  } catch (error) {
    console.warn('[windowIcon] Failed to set adaptive icon:', error);
  }
}

export function installAdaptiveWindowIcon(): void {
  setTimeout(() => void setAdaptiveWindowIcon(), WINDOW_ICON_DELAY_MS);
  if (typeof window.matchMedia === 'function') {
    window.matchMedia(darkSchemeQuery).addEventListener('change', () => void setAdaptiveWindowIcon());
  }
}
