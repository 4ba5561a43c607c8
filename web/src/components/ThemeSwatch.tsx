import { themes, type Theme, type ThemeId } from '../lib/themes';

interface ThemeSwatchProps {
  id: ThemeId;
  active: boolean;
  onSelect: () => void;
}

/** A miniature of the theme drawn in its own colours, not the current theme's. */
export function ThemeSwatch({ id, active, onSelect }: ThemeSwatchProps) {
  const theme: Theme = themes[id];
  const line = (opacity: number, width: number) => (
    <div style={{ height: 3, width, borderRadius: 4, background: theme.text, opacity }} />
  );
  return (
    <button
      type="button"
      className="picker-card group flex flex-col items-center"
      aria-pressed={active}
      aria-label={theme.name}
      onClick={onSelect}
      style={{ borderRadius: 8, border: '1px solid transparent', padding: 2, cursor: 'pointer' }}
    >
      <div
        className="relative overflow-hidden shadow-sm group-hover:shadow-md"
        style={{
          width: 72,
          height: 52,
          borderRadius: 6,
          background: theme.bg,
          border: `2px solid ${active ? theme.accent : theme.border}`,
          boxShadow: active ? `0 0 0 1px ${theme.accent}` : undefined,
          transitionProperty: 'box-shadow',
          transitionDuration: '150ms',
        }}
      >
        <div style={{ height: 10, background: theme.surface }} />
        <div style={{ padding: '6px 6px 0', display: 'flex', flexDirection: 'column', gap: 3 }}>
          <div style={{ display: 'flex', gap: 4 }}>
            <div style={{ height: 5, width: 16, borderRadius: 4, background: theme.accent }} />
            <div style={{ height: 5, width: 12, borderRadius: 4, background: theme.accent, opacity: 0.5 }} />
          </div>
          {line(0.35, 48)}
          {line(0.2, 36)}
          {line(0.15, 42)}
        </div>
        {active && (
          <div
            className="absolute flex items-center justify-center"
            style={{ right: 2, bottom: 2, width: 14, height: 14, borderRadius: '50%', background: theme.accent }}
          >
            <svg width={8} height={8} viewBox="0 0 24 24" fill="none" aria-hidden="true">
              <polyline
                points="20 6 9 17 4 12"
                stroke={theme.accentText}
                strokeWidth={4}
                strokeLinecap="round"
                strokeLinejoin="round"
              />
            </svg>
          </div>
        )}
      </div>
      <span style={{ marginTop: 4, fontSize: 10, fontWeight: 500, color: 'var(--color-text)' }}>{theme.name}</span>
    </button>
  );
}
