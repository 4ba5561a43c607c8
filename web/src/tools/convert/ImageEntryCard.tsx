import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { formatFileSize } from '../../lib/intake/formatFileSize';
import type { ImageEntry } from './convertStore';

export interface ImageEntryCardProps {
  entry: ImageEntry;
  onRemove: (entry: ImageEntry) => void;
  disabled: boolean;
}

export function ImageEntryCard({ entry, onRemove, disabled }: ImageEntryCardProps) {
  const { t } = useTranslation();
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: entry.id,
  });
  return (
    <li
      ref={setNodeRef}
      className="flex items-center gap-3 rounded-lg p-2"
      data-testid="image-entry"
      style={{
        transform: CSS.Transform.toString(transform),
        transition,
        opacity: isDragging ? 0.5 : 1,
        background: 'var(--color-card-bg)',
        border: '1px solid var(--color-card-border)',
      }}
    >
      <button
        type="button"
        ref={setActivatorNodeRef}
        className="shrink-0 cursor-grab touch-none"
        style={{ color: 'var(--color-text-secondary)' }}
        {...attributes}
        {...listeners}
      >
        <GripVertical size={16} aria-hidden />
      </button>
      <img src={entry.thumbnailUrl} alt="" className="h-8 w-8 shrink-0 rounded object-cover" draggable={false} />
      <div className="min-w-0 flex-1">
        <div className="truncate text-sm font-medium" style={{ color: 'var(--color-text)' }} title={entry.name}>
          {entry.name}
        </div>
        <div className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
          {entry.width}×{entry.height} · {formatFileSize(entry.sizeBytes)}
        </div>
      </div>
      <button
        type="button"
        className="btn-icon shrink-0 rounded-md p-1.5 disabled:opacity-50"
        style={{ color: 'var(--color-text-secondary)' }}
        aria-label={t('file.remove', { name: entry.name })}
        disabled={disabled}
        onClick={() => onRemove(entry)}
      >
        <X size={16} aria-hidden />
      </button>
    </li>
  );
}
