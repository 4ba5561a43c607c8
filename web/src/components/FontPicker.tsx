import { useTranslation } from 'react-i18next';
import { fontIds } from '../lib/fonts';
import { useFontStore } from '../stores/fontStore';
import { FontCard } from './FontCard';
import { headerIconButtonStyle, pickerHeadingStyle, Popover } from './Popover';

interface PickerProps {
  open: boolean;
  onToggle: () => void;
}

export function FontPicker({ open, onToggle }: PickerProps) {
  const { t } = useTranslation();
  const fontId = useFontStore((s) => s.fontId);
  const setFont = useFontStore((s) => s.setFont);

  return (
    <Popover
      open={open}
      onToggle={onToggle}
      width={240}
      radius={12}
      padding={12}
      label={t('font.chooseFont')}
      button={(props) => (
        <button type="button" className="btn-icon" aria-label={t('font.chooseFont')} style={headerIconButtonStyle} {...props}>
          <span style={{ fontSize: 12, fontWeight: 700, lineHeight: 1 }}>Aa</span>
        </button>
      )}
    >
      <div style={pickerHeadingStyle}>{t('font.label')}</div>
      {/* A choice keeps the popover open so fonts can be compared. */}
      <div className="grid grid-cols-2" style={{ gap: 8 }}>
        {fontIds.map((id) => (
          <FontCard key={id} id={id} active={id === fontId} onSelect={() => setFont(id)} />
        ))}
      </div>
    </Popover>
  );
}
