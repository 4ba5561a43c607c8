import { useEffect, useRef, type ReactNode } from 'react';
import { stemSelectionRange } from './pdfFileName';

export interface SavePanelProps {
  name: string;
  onNameChange: (name: string) => void;
  onSave: () => void;
  /** Escape in the name field. */
  onClose: () => void;
  saveLabel: string;
  disabled?: boolean;
  /** Frame colour; Compress draws a low saving with the plain border colour. */
  borderColor?: string;
  /** Shares the first row with the name field (Compress's cancel button). */
  nameRowEnd?: ReactNode;
  /** The tool's hand-off buttons. */
  children?: ReactNode;
}

/**
 * The inline save panel of every tool: a name field that opens focused with the name's stem
 * selected, a Save button, and the tool's hand-off buttons.
 */
export function SavePanel({
  name,
  onNameChange,
  onSave,
  onClose,
  saveLabel,
  disabled = false,
  borderColor = 'var(--color-accent)',
  nameRowEnd,
  children,
}: SavePanelProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const initialName = useRef(name);

  useEffect(() => {
    const input = inputRef.current;
    if (!input) return;
    input.focus();
    input.setSelectionRange(...stemSelectionRange(initialName.current));
  }, []);

  return (
    <div
      className="flex flex-col gap-2 rounded-lg p-3"
      data-testid="save-panel"
      style={{ background: 'var(--color-surface)', border: `1px solid ${borderColor}` }}
    >
      <div className="flex items-center gap-2">
        <input
          ref={inputRef}
          type="text"
          aria-label="File name"
          className="min-w-0 flex-1 rounded-md px-3 py-2 text-sm outline-none"
          style={{ background: 'var(--color-bg)', color: 'var(--color-text)', border: '1px solid var(--color-border)' }}
          value={name}
          onChange={(event) => onNameChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              if (!disabled) onSave();
            } else if (event.key === 'Escape') {
              event.preventDefault();
              onClose();
            }
          }}
        />
        {nameRowEnd}
      </div>
      <button
        type="button"
        className="btn-primary w-full rounded-md px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
        style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
        disabled={disabled}
        onClick={onSave}
      >
        {saveLabel}
      </button>
      {children ? <div className="flex gap-2">{children}</div> : null}
    </div>
  );
}

/** A hand-off button of the save panel: "Open in …" followed by " →". */
export function HandOffButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button
      type="button"
      className="btn-secondary flex-1 rounded-md px-3 py-2 text-sm"
      style={{ color: 'var(--color-accent)', border: '1px solid var(--color-accent)' }}
      onClick={onClick}
    >
      {`${label} →`}
    </button>
  );
}
