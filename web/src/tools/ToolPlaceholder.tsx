import { useTranslation } from 'react-i18next';
import type { ToolId } from '../stores/toolStore';
import { toolList } from './toolList';

/** Stands in for a tool screen that is not built yet. */
export function ToolPlaceholder({ tool }: { tool: ToolId }) {
  const { t } = useTranslation();
  const entry = toolList.find((e) => e.id === tool)!;
  return (
    <section
      data-tool={tool}
      aria-label={t(entry.labelKey)}
      className="flex flex-1 flex-col items-center justify-center"
      style={{
        border: '1px dashed var(--color-border)',
        borderRadius: 12,
        background: 'var(--color-surface)',
        color: 'var(--color-text-secondary)',
        fontSize: 14,
        gap: 4,
        minHeight: 0,
      }}
    >
      <span style={{ fontWeight: 600, color: 'var(--color-text)' }}>{t(entry.labelKey)}</span>
      <span>{t(entry.descKey)}</span>
    </section>
  );
}
