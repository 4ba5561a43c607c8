import { useTranslation } from 'react-i18next';
import { openExternalUrl } from '../lib/bridge';
import { links, MAKER_NAME } from '../lib/links';

/** Splits the translated line at the maker's name, which becomes a link wherever it stands. */
function splitAtMaker(text: string): [string, string] | null {
  const at = text.indexOf(MAKER_NAME);
  return at < 0 ? null : [text.slice(0, at), text.slice(at + MAKER_NAME.length)];
}

export function MadeByLine() {
  const { t } = useTranslation();
  const text = t('about.madeBy');
  const parts = splitAtMaker(text);
  return (
    <p style={{ fontSize: 12, color: 'var(--color-text-secondary)' }}>
      {parts ? (
        <>
          {parts[0]}
          <button
            type="button"
            onClick={() => void openExternalUrl(links.makerHome).catch(() => {})}
            style={{ color: 'var(--color-accent)', textDecoration: 'underline', cursor: 'pointer' }}
          >
            {MAKER_NAME}
          </button>
          {parts[1]}
        </>
      ) : (
        text
      )}
    </p>
  );
}
