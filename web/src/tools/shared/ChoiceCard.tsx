import type { LucideIcon } from 'lucide-react';

export interface ChoiceCardProps {
  chosen: boolean;
  disabled: boolean;
  onClick: () => void;
  title: string;
  subtitle: string;
  /** Shown left of the texts. */
  icon?: LucideIcon;
  /** Tighter spacing, for rows of several small cards. */
  compact?: boolean;
}

/** One option of a card radio group: the chosen card is drawn in the accent colour. */
export function ChoiceCard({ chosen, disabled, onClick, title, subtitle, icon: Icon, compact = false }: ChoiceCardProps) {
  const layout = Icon ? 'flex items-center gap-3 p-3' : compact ? 'flex flex-col gap-0.5 p-2.5' : 'flex flex-col gap-1 p-3';
  const texts = (
    <>
      <span className="text-sm font-semibold" style={{ color: chosen ? 'var(--color-accent)' : 'var(--color-text)' }}>
        {title}
      </span>
      <span className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
        {subtitle}
      </span>
    </>
  );
  return (
    <button
      type="button"
      role="radio"
      aria-checked={chosen}
      disabled={disabled}
      className={`btn-card ${layout} min-w-0 rounded-lg text-left disabled:opacity-60`}
      style={{
        // A long word (German in a wide font) breaks rather than leave a narrow card.
        overflowWrap: 'anywhere',
        border: `1px solid ${chosen ? 'var(--color-accent)' : 'var(--color-card-border)'}`,
        background: chosen ? 'color-mix(in srgb, var(--color-accent) 12%, var(--color-card-bg))' : 'var(--color-card-bg)',
      }}
      onClick={onClick}
    >
      {Icon ? (
        <>
          <Icon size={20} aria-hidden style={{ color: chosen ? 'var(--color-accent)' : 'var(--color-text-secondary)' }} />
          <span className="flex min-w-0 flex-col">{texts}</span>
        </>
      ) : (
        texts
      )}
    </button>
  );
}
