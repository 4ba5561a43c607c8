import type { LucideIcon } from 'lucide-react';

interface ToolCardProps {
  label: string;
  description: string;
  Icon: LucideIcon;
  active: boolean;
  onClick: () => void;
}

export function ToolCard({ label, description, Icon, active, onClick }: ToolCardProps) {
  return (
    <button
      type="button"
      className="btn-card text-left"
      aria-pressed={active}
      onClick={onClick}
      style={{
        padding: 20,
        borderWidth: 2,
        borderStyle: 'solid',
        borderRadius: 12,
        background: active ? 'color-mix(in srgb, var(--color-accent) 8%, var(--color-card-bg))' : 'var(--color-card-bg)',
        borderColor: active ? 'var(--color-accent)' : 'var(--color-card-border)',
      }}
    >
      <Icon size={28} style={{ color: 'var(--color-accent)', marginBottom: 12 }} aria-hidden="true" />
      <div style={{ fontSize: 14, fontWeight: 600, color: 'var(--color-text)', marginBottom: 4 }}>{label}</div>
      <div style={{ fontSize: 12, color: 'var(--color-text-secondary)' }}>{description}</div>
    </button>
  );
}
