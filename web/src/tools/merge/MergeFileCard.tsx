import { useSortable } from '@dnd-kit/sortable';
import { CSS } from '@dnd-kit/utilities';
import { GripVertical, LayoutGrid } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { PageSelector } from '../../components/PageSelector';
import { formatFileSize } from '../../lib/intake/formatFileSize';
import { selectedPageCount } from '../../lib/intake/selectedPageCount';
import type { PageSelection } from '../../lib/pages/pageSelection';
import { FileCardHeader } from '../shared/FileCardHeader';

export interface MergeFileCardProps {
  id: string;
  name: string;
  pageCount: number;
  sizeBytes: number;
  arrayBuffer: ArrayBuffer;
  sourceType: 'pdf' | 'image';
  isExpanded: boolean;
  selection: PageSelection;
  showHint: boolean;
  onRemove: (id: string) => void;
  onToggleExpand: (id: string) => void;
  onSelectionChange: (id: string, selection: PageSelection) => void;
  onHintDismiss: () => void;
  onPreviewPage: (pageIndex: number) => void;
  previewedPageIndex?: number;
}

export function MergeFileCard(props: MergeFileCardProps) {
  const { id, name, pageCount, sizeBytes, arrayBuffer, sourceType, isExpanded, selection, showHint } = props;
  const { t } = useTranslation();
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id });

  const toggle = () => {
    props.onHintDismiss();
    props.onToggleExpand(id);
  };
  const size = formatFileSize(sizeBytes);
  const info =
    selection === 'all' ? (
      `${t('file.pageCount', { count: pageCount })} · ${size}`
    ) : (
      <>
        <span style={{ color: 'var(--color-accent)' }}>
          {t('file.pagesOf', { count: selectedPageCount(pageCount, selection), total: pageCount })}
        </span>
        {` · ${size}`}
      </>
    );

  return (
    <li
      ref={setNodeRef}
      data-testid="merge-file-card"
      className="flex shrink-0 flex-col gap-2 rounded-lg p-3"
      style={{
        transform: CSS.Transform.toString(transform),
        transition,
        opacity: isDragging ? 0.5 : 1,
        background: 'var(--color-card-bg)',
        border: '1px solid var(--color-card-border)',
      }}
    >
      <FileCardHeader
        name={name}
        sourceType={sourceType}
        info={info}
        removeLabel={t('file.remove', { name })}
        onRemove={() => props.onRemove(id)}
        onNameActivate={toggle}
        leading={
          <button
            type="button"
            ref={setActivatorNodeRef}
            className="btn-icon shrink-0 cursor-grab touch-none rounded p-0.5"
            style={{ color: 'var(--color-text-secondary)' }}
            aria-label={`Reorder ${name}`}
            {...attributes}
            {...listeners}
          >
            <GripVertical size={16} aria-hidden />
          </button>
        }
        trailing={
          <button
            type="button"
            className="btn-toolbar flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-xs"
            style={{
              color: isExpanded ? 'var(--color-accent)' : 'var(--color-text-secondary)',
              border: `1px solid ${isExpanded ? 'var(--color-accent)' : 'var(--color-border)'}`,
            }}
            aria-expanded={isExpanded}
            onClick={toggle}
          >
            <LayoutGrid size={12} aria-hidden />
            {isExpanded ? t('file.hidePages') : t('file.customisePages')}
          </button>
        }
      />
      {showHint && !isExpanded ? (
        <p className="text-xs italic opacity-70" style={{ color: 'var(--color-text-secondary)' }}>
          {t('file.customiseHint')}
        </p>
      ) : null}
      {isExpanded ? (
        <PageSelector
          fileId={id}
          arrayBuffer={arrayBuffer}
          totalPages={pageCount}
          selection={selection}
          onSelectionChange={(next) => props.onSelectionChange(id, next)}
          onPreviewPage={props.onPreviewPage}
          previewedPageIndex={props.previewedPageIndex}
        />
      ) : null}
    </li>
  );
}
