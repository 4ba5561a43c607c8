import { FileText, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatFileSize } from '../../lib/intake/formatFileSize';

export interface PdfDocumentCardProps {
  name: string;
  pageCount: number;
  sizeBytes: number;
  onRemove: () => void;
}

/** The one loaded PDF of Compress and of Convert's export side: icon, name, pages and size, remove. */
export function PdfDocumentCard({ name, pageCount, sizeBytes, onRemove }: PdfDocumentCardProps) {
  const { t } = useTranslation();
  return (
    <div
      className="flex items-center gap-3 rounded-lg p-3"
      style={{ background: 'var(--color-card-bg)', border: '1px solid var(--color-card-border)' }}
      data-testid="pdf-card"
    >
      <div
        className="flex h-8 w-8 shrink-0 items-center justify-center rounded-md"
        style={{ background: 'color-mix(in srgb, var(--color-accent) 15%, transparent)', color: 'var(--color-accent)' }}
      >
        <FileText size={16} aria-hidden />
      </div>
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-medium" style={{ color: 'var(--color-text)' }} title={name}>
          {name}
        </div>
        <div className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
          {t('file.pageCount', { count: pageCount })} · {formatFileSize(sizeBytes)}
        </div>
      </div>
      <button
        type="button"
        className="btn-icon shrink-0 rounded-md p-1.5"
        style={{ color: 'var(--color-text-secondary)' }}
        aria-label={t('file.remove', { name })}
        onClick={onRemove}
      >
        <X size={16} aria-hidden />
      </button>
    </div>
  );
}
