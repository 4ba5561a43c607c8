import { useTranslation } from 'react-i18next';
import { DocumentDrawing } from './DocumentDrawing';

/** Shown while a compression runs; deliberately without a percentage. */
export function CompressBusyView() {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col items-center gap-3 py-6" data-testid="compress-busy" role="status">
      <DocumentDrawing className="compress-shrink-icon" />
      <span className="compress-dots text-sm" style={{ color: 'var(--color-text-secondary)' }}>
        {t('compress.compressing')}
      </span>
    </div>
  );
}
