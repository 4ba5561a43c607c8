import { Bookmark, Check } from 'lucide-react';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { fonts } from '../lib/fonts';
import { languageName } from '../lib/languages';
import { themes } from '../lib/themes';
import { saveFont, useFontStore } from '../stores/fontStore';
import { saveLanguage } from '../stores/languageStore';
import { saveTheme, useThemeStore } from '../stores/themeStore';
import { headerIconButtonStyle, Popover } from './Popover';

const SAVED_CLOSE_DELAY_MS = 2000;

interface SavePopoverProps {
  open: boolean;
  onToggle: () => void;
  saved: boolean;
  onSaved: () => void;
  /** Clears "saved" and closes. */
  onClose: () => void;
}

/** The only place appearance choices reach storage. */
export function SavePopover({ open, onToggle, saved, onSaved, onClose }: SavePopoverProps) {
  const { t, i18n } = useTranslation();
  const themeId = useThemeStore((s) => s.themeId);
  const fontId = useFontStore((s) => s.fontId);

  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(onClose, SAVED_CLOSE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [saved, onClose]);

  const save = () => {
    saveTheme(themeId);
    saveFont(fontId);
    saveLanguage(i18n.language);
    onSaved();
  };

  return (
    <Popover
      open={open}
      onToggle={onToggle}
      width={240}
      radius={12}
      padding={12}
      label={t('save.saveAppearance')}
      button={(props) => (
        <button
          type="button"
          className="btn-icon"
          aria-label={t('save.saveAppearance')}
          style={headerIconButtonStyle}
          {...props}
        >
          <Bookmark size={16} aria-hidden="true" />
        </button>
      )}
    >
      {saved ? (
        <div className="flex items-center justify-center" role="status" style={{ gap: 6, color: 'var(--color-success)', fontSize: 14, fontWeight: 600, padding: '8px 0' }}>
          <Check size={16} aria-hidden="true" />
          {t('save.saved')}
        </div>
      ) : (
        <>
          <div
            style={{
              fontSize: 12,
              fontWeight: 700,
              textTransform: 'uppercase',
              letterSpacing: '0.1em',
              color: 'var(--color-text)',
              marginBottom: 6,
            }}
          >
            {t('save.saveQuestion')}
          </div>
          <p style={{ fontSize: 12, color: 'var(--color-text-secondary)', marginBottom: 12 }}>
            {t('save.current', {
              theme: themes[themeId].name,
              font: fonts[fontId].name,
              language: languageName(i18n.language),
            })}
          </p>
          <div className="grid grid-cols-2" style={{ gap: 8 }}>
            <button
              type="button"
              className="btn-primary"
              onClick={save}
              style={{
                background: 'var(--color-accent)',
                color: 'var(--color-accent-text)',
                borderRadius: 8,
                padding: '6px 0',
                fontSize: 12,
                fontWeight: 600,
              }}
            >
              {t('save.save')}
            </button>
            <button
              type="button"
              className="btn-toolbar"
              onClick={onClose}
              style={{
                color: 'var(--color-text-secondary)',
                border: '1px solid var(--color-border)',
                borderRadius: 8,
                padding: '6px 0',
                fontSize: 12,
                fontWeight: 500,
              }}
            >
              {t('save.cancel')}
            </button>
          </div>
        </>
      )}
    </Popover>
  );
}
