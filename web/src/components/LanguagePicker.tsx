import { Check, Globe } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { languages } from '../lib/languages';
import { useLanguage } from '../stores/languageStore';
import { headerIconButtonStyle, Popover } from './Popover';

interface PickerProps {
  open: boolean;
  onToggle: () => void;
}

export function LanguagePicker({ open, onToggle }: PickerProps) {
  const { t } = useTranslation();
  const { language, setLanguage } = useLanguage();

  return (
    <Popover
      open={open}
      onToggle={onToggle}
      width={200}
      radius={12}
      padding={8}
      label={t('language.chooseLanguage')}
      button={(props) => (
        <button
          type="button"
          className="btn-icon"
          aria-label={t('language.chooseLanguage')}
          style={headerIconButtonStyle}
          {...props}
        >
          <Globe size={16} aria-hidden="true" />
        </button>
      )}
    >
      {languages.map((entry) => {
        const current = entry.id === language;
        return (
          <button
            key={entry.id}
            type="button"
            lang={entry.id}
            aria-current={current}
            className={current ? 'flex w-full items-center text-left' : 'hover-bg flex w-full items-center text-left'}
            onClick={() => {
              setLanguage(entry.id);
              onToggle();
            }}
            style={{
              gap: 8,
              padding: '8px 12px',
              borderRadius: 8,
              cursor: 'pointer',
              background: current ? 'color-mix(in srgb, var(--color-accent) 12%, transparent)' : 'transparent',
            }}
          >
            <span
              className={`fi fi-${entry.flag}`}
              aria-hidden="true"
              style={{ width: 20, height: 15, borderRadius: 2, backgroundSize: 'cover', flexShrink: 0 }}
            />
            <span
              style={{
                flex: 1,
                fontSize: 14,
                color: current ? 'var(--color-accent)' : 'var(--color-text)',
                fontWeight: current ? 600 : 400,
              }}
            >
              {entry.name}
            </span>
            {current && <Check size={14} style={{ color: 'var(--color-accent)' }} aria-hidden="true" />}
          </button>
        );
      })}
    </Popover>
  );
}
