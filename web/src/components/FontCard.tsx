import { fonts, type FontId } from '../lib/fonts';

interface FontCardProps {
  id: FontId;
  active: boolean;
  onSelect: () => void;
}

export function FontCard({ id, active, onSelect }: FontCardProps) {
  const font = fonts[id];
  return (
    <button
      type="button"
      className="picker-card flex flex-col items-center"
      aria-pressed={active}
      aria-label={font.name}
      onClick={onSelect}
      style={{
        borderRadius: 8,
        padding: '10px 12px',
        background: 'var(--color-bg)',
        border: `1.5px solid ${active ? 'var(--color-accent)' : 'var(--color-border)'}`,
        boxShadow: active ? '0 0 0 1px var(--color-accent)' : undefined,
        cursor: 'pointer',
      }}
    >
      <span style={{ fontSize: 20, lineHeight: 1, fontFamily: font.family, color: 'var(--color-text)' }}>Aa</span>
      <span
        style={{
          marginTop: 4,
          fontSize: 10,
          fontWeight: 500,
          color: active ? 'var(--color-accent)' : 'var(--color-text-secondary)',
        }}
      >
        {font.name}
      </span>
    </button>
  );
}
