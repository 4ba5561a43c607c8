import type { LucideIcon } from 'lucide-react';
import { FIT_LABEL_ATTRIBUTE } from '../hooks/useFittingColumns';

interface ToolCardProps {
  label: string;
  description: string;
  Icon: LucideIcon;
  active: boolean;
  onClick: () => void;
  /** A one-line card (icon beside the label) while a tool is open, leaving the height to the tool. */
  compact?: boolean;
}

/** Padding and border beside a card's label, for fitting the grid's columns. */
export const TOOL_CARD_EXTRA_PX = 2 * 20 + 2 * 2;
export const COMPACT_TOOL_CARD_EXTRA_PX = 2 * 12 + 2 * 2 + 18 + 8;

const labelAttribute = { [FIT_LABEL_ATTRIBUTE]: '' };

export function ToolCard({ label, description, Icon, active, onClick, compact = false }: ToolCardProps) {
  const frame = {
    borderWidth: 2,
    borderStyle: 'solid',
    borderRadius: 12,
    background: active ? 'color-mix(in srgb, var(--color-accent) 8%, var(--color-card-bg))' : 'var(--color-card-bg)',
    borderColor: active ? 'var(--color-accent)' : 'var(--color-card-border)',
  } as const;
  const labelStyle = { fontSize: 14, fontWeight: 600, color: 'var(--color-text)', whiteSpace: 'nowrap' } as const;

  if (compact) {
    return (
      <button
        type="button"
        className="btn-card flex min-w-0 items-center text-left"
        aria-pressed={active}
        title={description}
        onClick={onClick}
        style={{ ...frame, padding: '10px 12px', gap: 8 }}
      >
        <Icon size={18} className="shrink-0" style={{ color: 'var(--color-accent)' }} aria-hidden="true" />
        <span {...labelAttribute} className="inline-block" style={labelStyle}>
          {label}
        </span>
        {/* The description stays with the card for assistive technology and as its tooltip. */}
        <span className="sr-only">{description}</span>
      </button>
    );
  }

  return (
    <button
      type="button"
      className="btn-card min-w-0 text-left"
      aria-pressed={active}
      onClick={onClick}
      style={{ ...frame, padding: 20 }}
    >
      <Icon size={28} style={{ color: 'var(--color-accent)', marginBottom: 12 }} aria-hidden="true" />
      <div style={{ marginBottom: 4 }}>
        <span {...labelAttribute} className="inline-block" style={labelStyle}>
          {label}
        </span>
      </div>
      <div style={{ fontSize: 12, color: 'var(--color-text-secondary)', overflowWrap: 'break-word' }}>{description}</div>
    </button>
  );
}
