/** A running job's label, its percentage and a bar filled to match. */
export function ProgressBlock({ label, progress }: { label: string; progress: number }) {
  const percent = Math.round(progress * 100);
  return (
    <div className="flex flex-col gap-1.5" data-testid="progress-block">
      <div className="flex justify-between text-xs" style={{ color: 'var(--color-text-secondary)' }}>
        <span>{label}</span>
        <span>{percent}%</span>
      </div>
      <div className="h-1.5 w-full overflow-hidden rounded-full" style={{ background: 'var(--color-border)' }}>
        <div
          className="h-full rounded-full"
          role="progressbar"
          aria-valuenow={percent}
          aria-valuemin={0}
          aria-valuemax={100}
          style={{ width: `${progress * 100}%`, background: 'var(--color-accent)' }}
        />
      </div>
    </div>
  );
}
