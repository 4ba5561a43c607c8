import { useSortable } from '@dnd-kit/sortable';
import { memo } from 'react';
import { CSS } from '@dnd-kit/utilities';
import { PageThumbnail, type PageThumbnailProps } from './PageThumbnail';

export const sortablePageId = (pageIndex: number) => `page-${pageIndex}`;

/** A thumbnail that is its own drag handle; keyboard dragging starts from the wrapper. */
export const SortablePageThumbnail = memo(function SortablePageThumbnail(props: PageThumbnailProps) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: sortablePageId(props.pageIndex),
  });
  return (
    <div
      ref={(node) => {
        setNodeRef(node);
        setActivatorNodeRef(node);
      }}
      {...attributes}
      {...listeners}
      data-sortable-page={props.pageIndex}
      className="rounded"
      style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.5 : 1 }}
    >
      <PageThumbnail {...props} showPosition showDragHandle />
    </div>
  );
});
