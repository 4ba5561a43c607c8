import { useTranslation } from 'react-i18next';
import { openExternalUrl } from '../lib/bridge';
import { links, MAKER_NAME, VERSION_LABEL } from '../lib/links';
import { Wordmark } from './Wordmark';

function FooterLink({ href, children }: { href: string; children: React.ReactNode }) {
  return (
    <button
      type="button"
      className="footer-link"
      data-href={href}
      onClick={() => void openExternalUrl(href).catch(() => {})}
      style={{ cursor: 'pointer', opacity: 0.85 }}
    >
      {children}
    </button>
  );
}

export function Footer() {
  const { t } = useTranslation();
  return (
    <footer
      className="flex shrink-0 flex-wrap items-center justify-center"
      style={{
        gap: '2px 6px',
        padding: '6px 12px',
        whiteSpace: 'nowrap',
        fontSize: 10,
        color: 'var(--color-text-secondary)',
        background: 'var(--color-bg)',
        borderTop: '1px solid var(--color-border)',
      }}
    >
      <span>
        <FooterLink href={links.productPage}>
          <Wordmark size={10} weight={500} />
        </FooterLink>
        {' by '}
        <FooterLink href={links.makerHome}>{MAKER_NAME}</FooterLink>
      </span>
      <span aria-hidden="true">·</span>
      <FooterLink href={links.privacyPolicy}>{t('footer.privacyPolicy')}</FooterLink>
      <span aria-hidden="true">·</span>
      <FooterLink href={links.termsOfUse}>{t('footer.termsOfUse')}</FooterLink>
      <span aria-hidden="true">·</span>
      <span>{VERSION_LABEL}</span>
    </footer>
  );
}
