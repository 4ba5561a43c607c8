import { ArrowLeft } from 'lucide-react';
import { useCallback, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { AboutPopover } from './AboutPopover';
import { FontPicker } from './FontPicker';
import { Footer } from './Footer';
import { LanguagePicker } from './LanguagePicker';
import { LogoMark } from './LogoMark';
import { SavePopover } from './SavePopover';
import { ThemePicker } from './ThemePicker';
import { ThemeToggle } from './ThemeToggle';
import { Wordmark } from './Wordmark';

type HeaderPopover = 'theme' | 'font' | 'language' | 'save' | null;

interface AppLayoutProps {
  children: ReactNode;
  showBack: boolean;
  onBack: () => void;
}

export function AppLayout({ children, showBack, onBack }: AppLayoutProps) {
  const { t } = useTranslation();
  // The four header popovers share one value, so at most one of them is open.
  const [openPopover, setOpenPopover] = useState<HeaderPopover>(null);
  const [saved, setSaved] = useState(false);

  const toggle = (which: Exclude<HeaderPopover, null>) => () => {
    setOpenPopover((current) => (current === which ? null : which));
    setSaved(false);
  };
  const closeSave = useCallback(() => {
    setSaved(false);
    setOpenPopover((current) => (current === 'save' ? null : current));
  }, []);

  return (
    <div className="flex h-screen flex-col overflow-hidden">
      <header
        className="flex shrink-0 items-center"
        style={{
          gap: 12,
          padding: '12px 24px',
          borderBottom: '1px solid var(--color-border)',
          background: 'var(--color-surface)',
        }}
      >
        {showBack && (
          <button
            type="button"
            className="btn-icon"
            aria-label={t('about.back')}
            onClick={onBack}
            style={{ color: 'var(--color-text-secondary)', borderRadius: 8, padding: 2, cursor: 'pointer' }}
          >
            <ArrowLeft size={20} aria-hidden="true" />
          </button>
        )}
        <div className="flex items-center" style={{ gap: 6 }}>
          <LogoMark size={22} />
          <Wordmark size={18} />
        </div>
        <div className="ml-auto flex items-center" style={{ gap: 4 }}>
          <ThemeToggle />
          <ThemePicker open={openPopover === 'theme'} onToggle={toggle('theme')} />
          <FontPicker open={openPopover === 'font'} onToggle={toggle('font')} />
          <LanguagePicker open={openPopover === 'language'} onToggle={toggle('language')} />
          <SavePopover
            open={openPopover === 'save'}
            onToggle={toggle('save')}
            saved={saved}
            onSaved={() => setSaved(true)}
            onClose={closeSave}
          />
          <AboutPopover />
        </div>
      </header>
      <main className="min-h-0 flex-1 overflow-y-auto" data-testid="main-area" style={{ padding: 24, background: 'var(--color-bg)' }}>
        {children}
      </main>
      <Footer />
    </div>
  );
}
