import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './index.css';
import App from './App';
import { initI18n } from './i18n';
import { applyFont } from './lib/fonts';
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

const rootElement = document.getElementById('root');
if (!rootElement) throw new Error('Root element not found');

createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
