import { useTranslation } from 'react-i18next';
import { formatFileSize } from '../../lib/intake/formatFileSize';
import type { CompressPreset, CompressStats } from './compressPresets';
import { compressResultView } from './compressResultView';

export function CompressResultCard({ stats, preset }: { stats: CompressStats; preset: CompressPreset }) {
  const { t } = useTranslation();
  const view = compressResultView(stats, preset);
  const strong = view.lowSaving ? 'var(--color-text)' : 'var(--color-success)';
  const line = view.line.key === 'compress.percentSmaller' ? t(view.line.key, { percent: view.line.percent }) : t(view.line.key);
  return (
    <div
      className="flex flex-col gap-2 rounded-lg p-4"
      data-testid="compress-result"
      data-low-saving={view.lowSaving}
      style={{
        background: 'var(--color-card-bg)',
        border: `1px solid ${view.lowSaving ? 'var(--color-card-border)' : 'var(--color-success)'}`,
      }}
    >
      <div className="text-sm" style={{ color: 'var(--color-text-secondary)' }}>
        {formatFileSize(stats.originalSize)} →{' '}
        <strong style={{ color: strong }} data-testid="compressed-size">
          {formatFileSize(stats.compressedSize)}
        </strong>
      </div>
      <div className="h-2 w-full overflow-hidden rounded-full" style={{ background: 'var(--color-border)' }}>
        <div
          className="h-full rounded-full"
          data-testid="compress-bar"
          style={{
            width: `${view.barPercent}%`,
            background: view.lowSaving ? 'var(--color-text-secondary)' : 'var(--color-success)',
          }}
        />
      </div>
      <div className="text-center text-sm" style={{ color: strong }} data-testid="compress-result-line">
        {line}
      </div>
    </div>
  );
}
