import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import App from './App';
import { initI18n } from './i18n';
import { applyFont, dyslexicFontReady, warmFontFaces } from './lib/fonts';
import { applyTheme } from './lib/themes';
import { installWindowDropGuard } from './lib/windowDrop';
import { installAdaptiveWindowIcon } from './lib/windowIcon';
import { initialFontId } from './stores/fontStore';
import { initialThemeId } from './stores/themeStore';

initI18n();
applyTheme(initialThemeId);
applyFont(initialFontId);

// The saved theme is painted without fading in from the style sheet's light defaults.
requestAnimationFrame(() => document.documentElement.classList.remove('no-transitions'));
installAdaptiveWindowIcon();
installWindowDropGuard();

if (import.meta.env.MODE === 'e2e') await import('./testing/e2eHooks');

// With Dyslexic saved, the first frame waits (briefly) for its faces, so nothing shifts when
// they arrive; the other fonts are system fonts and need no wait.
if (initialFontId === 'dyslexic') await dyslexicFontReady();

const rootElement = document.getElementById('root');
if (!rootElement) throw new Error('Root element not found');

createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
warmFontFaces();
