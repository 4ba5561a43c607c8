import './busyAnimations.css';

/** A page with a folded corner and three text lines, drawn in accent tints; the busy views animate it. */
export function DocumentDrawing({ className }: { className: string }) {
  return (
    <svg className={className} width={48} height={56} viewBox="0 0 48 56" aria-hidden data-testid="document-drawing">
      <path
        d="M4 2h28l12 12v38a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2z"
        fill="color-mix(in srgb, var(--color-accent) 12%, transparent)"
        stroke="var(--color-accent)"
        strokeWidth={2}
        strokeLinejoin="round"
      />
      <path d="M32 2v10a2 2 0 0 0 2 2h10" fill="color-mix(in srgb, var(--color-accent) 30%, transparent)" stroke="var(--color-accent)" strokeWidth={2} strokeLinejoin="round" />
      {[26, 34, 42].map((y, i) => (
        <rect key={y} x={10} y={y} width={i === 2 ? 18 : 28} height={3} rx={1.5} fill="color-mix(in srgb, var(--color-accent) 45%, transparent)" />
      ))}
    </svg>
  );
}
