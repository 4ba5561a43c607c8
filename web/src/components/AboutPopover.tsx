import { Info, Keyboard, Shield } from 'lucide-react';
import { useCallback, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { VERSION_LABEL } from '../lib/links';
import { MadeByLine } from './MadeByLine';
import { headerIconButtonStyle, Popover } from './Popover';
import { Wordmark } from './Wordmark';

const shortcuts = [
  { keys: 'Ctrl+Z', descriptionKey: 'about.undoAction' },
  { keys: 'Ctrl+A', descriptionKey: 'about.selectAllPages' },
  { keys: 'Delete', descriptionKey: 'about.deselectPage' },
] as const;

const linkButtonStyle = {
  color: 'var(--color-accent)',
  fontSize: 12,
  fontWeight: 500,
  borderRadius: 6,
  padding: '4px 6px',
  cursor: 'pointer',
} as const;

export function AboutPopover() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [view, setView] = useState<'main' | 'shortcuts'>('main');
  const toggle = useCallback(() => {
    setOpen((wasOpen) => !wasOpen);
    setView('main');
  }, []);

  return (
    <Popover
      open={open}
      onToggle={toggle}
      width={280}
      radius={8}
      padding={16}
      label={t('about.label')}
      button={(props) => (
        <button type="button" className="btn-icon" aria-label={t('about.label')} style={headerIconButtonStyle} {...props}>
          <Info size={16} aria-hidden="true" />
        </button>
      )}
    >
      {view === 'main' ? (
        <div className="flex flex-col" style={{ gap: 12 }}>
          <div>
            <Wordmark size={14} />
            <div style={{ fontSize: 12, color: 'var(--color-text-secondary)' }}>{VERSION_LABEL}</div>
          </div>
          <div
            className="flex items-center"
            style={{
              gap: 8,
              borderRadius: 6,
              padding: '8px 12px',
              background: 'color-mix(in srgb, var(--color-accent) 8%, transparent)',
              border: '1px solid color-mix(in srgb, var(--color-accent) 20%, transparent)',
            }}
          >
            <Shield size={14} style={{ color: 'var(--color-accent)', flexShrink: 0 }} aria-hidden="true" />
            <span style={{ fontSize: 12, fontWeight: 500, color: 'var(--color-text)' }}>{t('about.privacy')}</span>
          </div>
          <MadeByLine />
          <button
            type="button"
            className="hover-bg flex items-center self-start"
            style={{ ...linkButtonStyle, gap: 6 }}
            onClick={() => setView('shortcuts')}
          >
            <Keyboard size={10} aria-hidden="true" />
            {t('about.keyboardShortcuts')}
          </button>
        </div>
      ) : (
        <div className="flex flex-col" style={{ gap: 6 }}>
          <div className="flex items-center justify-between" style={{ marginBottom: 6 }}>
            <span style={{ fontSize: 14, fontWeight: 600, color: 'var(--color-text)' }}>{t('about.keyboardShortcuts')}</span>
            <button type="button" className="hover-bg" style={linkButtonStyle} onClick={() => setView('main')}>
              {t('about.back')}
            </button>
          </div>
          {shortcuts.map((row) => (
            <div key={row.keys} className="flex items-center justify-between" style={{ gap: 12 }}>
              <span style={{ fontSize: 12, color: 'var(--color-text-secondary)' }}>{t(row.descriptionKey)}</span>
              <kbd
                style={{
                  fontSize: 10,
                  fontFamily: 'ui-monospace, SFMono-Regular, Menlo, monospace',
                  background: 'var(--color-bg)',
                  border: '1px solid var(--color-border)',
                  borderRadius: 4,
                  padding: '2px 6px',
                  whiteSpace: 'nowrap',
                  color: 'var(--color-text)',
                }}
              >
                {row.keys}
              </kbd>
            </div>
          ))}
        </div>
      )}
    </Popover>
  );
}
