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
import { useCallback, useDeferredValue, useLayoutEffect, useMemo, useRef, useState } from 'react';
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
/** The same function on every render, calling the latest `fn`: the thumbnails skip re-rendering. */
function useSteady<A extends unknown[]>(fn: (...args: A) => void): (...args: A) => void {
  const latest = useRef(fn);
  useLayoutEffect(() => {
    latest.current = fn;
  });
  return useCallback((...args: A) => latest.current(...args), []);
}

/** Thumbnails drawn with the grid itself, before the rest of the batch: a row or two (with twelve
 * the grid's first frame held the page up for up to 100 ms in the real window). */
const FIRST_DRAWN = 6;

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
  // A batch is drawn in a render React may interrupt for input; only the first rows come at once.
  // Fifty thumbnails in one go held a large document's card up for a few hundred milliseconds.
  const drawn = Math.min(useDeferredValue(shown, Math.min(shown, FIRST_DRAWN)), shown);
  const loadingRef = useRef<HTMLDivElement>(null);

  const showMore = useCallback(() => setShownCount((count) => Math.min(totalPages, count + THUMBNAIL_BATCH)), [totalPages]);
  // The next batch waits until this one is drawn: the loading line is near while it is not.
  useNearVisible(loadingRef, THUMBNAIL_BATCH_MARGIN_PX, shown < totalPages && drawn === shown ? showMore : null, drawn);

  const entries = useMemo(() => (pageOrder ?? pageIndexRange(totalPages)).slice(0, drawn), [pageOrder, totalPages, drawn]);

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
  const toggle = useSteady(onTogglePage);
  const preview = useSteady((pageIndex: number) => onPreviewPage?.(pageIndex));
  const rotate = useSteady((pageIndex: number) => onRotate?.(pageIndex));
  const common = (pageIndex: number) => ({
    fileId,
    arrayBuffer,
    pageIndex,
    isSelected: selectedIndices.has(pageIndex),
    isPreviewed: previewedPageIndex === pageIndex,
    onToggle: toggle,
    onPreview: onPreviewPage ? preview : undefined,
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
                  onRotate={onRotate ? rotate : undefined}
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
