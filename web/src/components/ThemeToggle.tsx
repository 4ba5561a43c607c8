import { Moon, Sun } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useTheme } from '../stores/themeStore';
import { headerIconButtonStyle } from './Popover';

/** Any dark theme goes to Light, any light theme to Dark. */
export function ThemeToggle() {
  const { t } = useTranslation();
  const { theme, setTheme } = useTheme();
  const label = theme.isDark ? t('theme.switchToLight') : t('theme.switchToDark');
  return (
    <button
      type="button"
      className="btn-icon"
      aria-label={label}
      title={label}
      style={headerIconButtonStyle}
      onClick={() => setTheme(theme.isDark ? 'light' : 'dark')}
    >
      {theme.isDark ? <Sun size={16} aria-hidden="true" /> : <Moon size={16} aria-hidden="true" />}
    </button>
  );
}
