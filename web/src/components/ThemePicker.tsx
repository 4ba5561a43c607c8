import { Palette } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { darkThemeIds, lightThemeIds, type ThemeId } from '../lib/themes';
import { useThemeStore } from '../stores/themeStore';
import { headerIconButtonStyle, pickerHeadingStyle, Popover } from './Popover';
import { ThemeSwatch } from './ThemeSwatch';

interface PickerProps {
  open: boolean;
  onToggle: () => void;
}

export function ThemePicker({ open, onToggle }: PickerProps) {
  const { t } = useTranslation();
  const themeId = useThemeStore((s) => s.themeId);
  const setTheme = useThemeStore((s) => s.setTheme);

  const choose = (id: ThemeId) => {
    setTheme(id);
    onToggle();
  };
  const grid = (ids: ThemeId[]) => (
    <div className="grid grid-cols-4" style={{ gap: 8 }}>
      {ids.map((id) => (
        <ThemeSwatch key={id} id={id} active={id === themeId} onSelect={() => choose(id)} />
      ))}
    </div>
  );

  return (
    <Popover
      open={open}
      onToggle={onToggle}
      width={340}
      radius={12}
      padding={12}
      label={t('theme.chooseTheme')}
      button={(props) => (
        <button type="button" className="btn-icon" aria-label={t('theme.chooseTheme')} style={headerIconButtonStyle} {...props}>
          <Palette size={16} aria-hidden="true" />
        </button>
      )}
    >
      <div style={pickerHeadingStyle}>{t('theme.light')}</div>
      {grid(lightThemeIds)}
      <div style={{ ...pickerHeadingStyle, marginTop: 12 }}>{t('theme.dark')}</div>
      {grid(darkThemeIds)}
    </Popover>
  );
}
