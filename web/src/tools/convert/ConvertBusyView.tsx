import { DocumentDrawing } from '../compress/DocumentDrawing';

/** Shown while images are converted; without a percentage. */
export function ConvertBusyView({ text }: { text: string }) {
  return (
    <div className="flex flex-col items-center gap-3 py-6" data-testid="convert-busy" role="status">
      <DocumentDrawing className="convert-icon-pulse" />
      <span className="text-sm" style={{ color: 'var(--color-text-secondary)' }}>
        {text}
      </span>
    </div>
  );
}
