import type { ReactNode } from 'react';
import { FileText, Image as ImageIcon, X } from 'lucide-react';
import { fileBadge } from './fileBadge';

export interface FileCardHeaderProps {
  name: string;
  sourceType: 'pdf' | 'image';
  /** The line under the name (page count and size). */
  info: ReactNode;
  removeLabel: string;
  onRemove: () => void;
  /** Merge's drag handle, before the icon. */
  leading?: ReactNode;
  /** Makes the name area a button (Merge toggles the page selector with it). */
  onNameActivate?: () => void;
  /** Between the name and the remove button (Merge's customise toggle). */
  trailing?: ReactNode;
}

/** The head of a document card, shared by the tools: icon with its badge, name, info, remove. */
export function FileCardHeader({
  name,
  sourceType,
  info,
  removeLabel,
  onRemove,
  leading,
  onNameActivate,
  trailing,
}: FileCardHeaderProps) {
  const Icon = sourceType === 'image' ? ImageIcon : FileText;
  const nameArea = (
    <>
      <div className="truncate text-sm font-medium" style={{ color: 'var(--color-text)' }} title={name}>
        {name}
      </div>
      <div className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
        {info}
      </div>
    </>
  );
  return (
    <div className="flex items-center gap-3">
      {leading}
      <div
        className="relative flex h-8 w-8 shrink-0 items-center justify-center rounded-md"
        style={{ background: 'color-mix(in srgb, var(--color-accent) 15%, transparent)', color: 'var(--color-accent)' }}
      >
        <Icon size={16} aria-hidden />
        <span
          className="absolute -right-1.5 -bottom-1.5 rounded px-0.5 text-[8px] leading-tight font-bold"
          style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
        >
          {fileBadge(name, sourceType)}
        </span>
      </div>
      {onNameActivate ? (
        <button type="button" className="min-w-0 flex-1 cursor-pointer text-left" onClick={onNameActivate}>
          {nameArea}
        </button>
      ) : (
        <div className="min-w-0 flex-1">{nameArea}</div>
      )}
      {trailing}
      <button
        type="button"
        className="btn-icon shrink-0 rounded-md p-1.5"
        style={{ color: 'var(--color-text-secondary)' }}
        aria-label={removeLabel}
        onClick={onRemove}
      >
        <X size={16} aria-hidden />
      </button>
    </div>
  );
}
