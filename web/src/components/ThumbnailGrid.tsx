import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { arrayMove, rectSortingStrategy, SortableContext, sortableKeyboardCoordinates } from '@dnd-kit/sortable';
import { useCallback, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useDragAccessibility } from '../hooks/useDragAccessibility';
import { useNearVisible } from '../hooks/useNearVisible';
import { pageIndexRange } from '../lib/pages/pageRange';
import { THUMBNAIL_BATCH, THUMBNAIL_BATCH_MARGIN_PX } from '../lib/pages/thumbnailCache';
import { PageThumbnail } from './PageThumbnail';
import { SortablePageThumbnail, sortablePageId } from './SortablePageThumbnail';

export interface ThumbnailGridProps {
  fileId: string;
  arrayBuffer: ArrayBuffer;
  totalPages: number;
  selectedIndices: ReadonlySet<number>;
  onTogglePage: (pageIndex: number) => void;
  onPreviewPage?: (pageIndex: number) => void;
  previewedPageIndex?: number;
  pageOrder?: number[];
  onReorder?: (pageOrder: number[]) => void;
  rotations?: Readonly<Record<number, number>>;
  onRotate?: (pageIndex: number) => void;
}

const pageIndexOf = (id: string | number) => Number(String(id).slice('page-'.length));

export function ThumbnailGrid({
  fileId,
  arrayBuffer,
  totalPages,
  selectedIndices,
  onTogglePage,
  onPreviewPage,
  previewedPageIndex,
  pageOrder,
  onReorder,
  rotations,
  onRotate,
}: ThumbnailGridProps) {
  const { t } = useTranslation();
  const [shownCount, setShownCount] = useState(() => Math.min(THUMBNAIL_BATCH, totalPages));
  const shown = Math.min(shownCount, totalPages);
  const loadingRef = useRef<HTMLDivElement>(null);

  const showMore = useCallback(() => setShownCount((count) => Math.min(totalPages, count + THUMBNAIL_BATCH)), [totalPages]);
  useNearVisible(loadingRef, THUMBNAIL_BATCH_MARGIN_PX, shown < totalPages ? showMore : null, shown);

  const entries = useMemo(() => (pageOrder ?? pageIndexRange(totalPages)).slice(0, shown), [pageOrder, totalPages, shown]);

  const pageName = useCallback((id: string | number) => t('drag.page', { page: pageIndexOf(id) + 1 }), [t]);
  const accessibility = useDragAccessibility(pageName);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 8 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (!pageOrder || !onReorder || !over || active.id === over.id) return;
    const from = pageOrder.indexOf(pageIndexOf(active.id));
    const to = pageOrder.indexOf(pageIndexOf(over.id));
    if (from < 0 || to < 0) return;
    onReorder(arrayMove(pageOrder, from, to));
  };

  const sortable = pageOrder !== undefined && onReorder !== undefined;
  const common = (pageIndex: number) => ({
    fileId,
    arrayBuffer,
    pageIndex,
    isSelected: selectedIndices.has(pageIndex),
    isPreviewed: previewedPageIndex === pageIndex,
    onToggle: onTogglePage,
    onPreview: onPreviewPage,
  });

  return (
    <div>
      {sortable ? (
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd} accessibility={accessibility}>
          <SortableContext items={entries.map(sortablePageId)} strategy={rectSortingStrategy}>
            <div className="flex flex-wrap gap-2">
              {entries.map((pageIndex, position) => (
                <SortablePageThumbnail
                  key={pageIndex}
                  {...common(pageIndex)}
                  displayPosition={position}
                  rotation={rotations?.[pageIndex] ?? 0}
                  onRotate={onRotate}
                />
              ))}
            </div>
          </SortableContext>
        </DndContext>
      ) : (
        <div className="flex flex-wrap gap-2">
          {entries.map((pageIndex) => (
            <PageThumbnail key={pageIndex} {...common(pageIndex)} />
          ))}
        </div>
      )}
      {shown < totalPages && (
        <div ref={loadingRef} className="py-3 text-center text-xs" style={{ color: 'var(--color-text-secondary)' }}>
          {t('thumbnail.loading', { loaded: shown, total: totalPages })}
        </div>
      )}
    </div>
  );
}
