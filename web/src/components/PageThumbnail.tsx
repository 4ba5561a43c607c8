import { Check, GripVertical, RotateCw } from 'lucide-react';
import { memo, useCallback, useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useNearVisible } from '../hooks/useNearVisible';
import type { PageRender } from '../lib/pages/pageSelection';
import { renderThumbnail, THUMBNAIL_PRELOAD_MARGIN_PX, THUMBNAIL_WIDTH } from '../lib/pages/thumbnailCache';

export interface PageThumbnailProps {
  fileId: string;
  arrayBuffer: ArrayBuffer;
  pageIndex: number;
  isSelected: boolean;
  isPreviewed: boolean;
  onToggle: (pageIndex: number) => void;
  displayPosition?: number;
  onPreview?: (pageIndex: number) => void;
  rotation?: number;
  onRotate?: (pageIndex: number) => void;
  showPosition?: boolean;
  showDragHandle?: boolean;
}

type RenderState = { kind: 'waiting' } | { kind: 'done'; render: PageRender } | { kind: 'failed' };

const PLACEHOLDER_HEIGHT = 160;

/** How far the element is outside the window, in pixels; 0 when on screen. */
function distanceFromView(element: Element | null): number {
  if (!element) return Number.POSITIVE_INFINITY;
  const { top, bottom } = element.getBoundingClientRect();
  return Math.max(0, top - window.innerHeight, -bottom);
}

// Drawn again only when its own page, state or callbacks change: a grid of fifty re-rendered on
// every change of its screen (a save starting, a progress step) held the page up.
export const PageThumbnail = memo(function PageThumbnail({
  fileId,
  arrayBuffer,
  pageIndex,
  isSelected,
  isPreviewed,
  onToggle,
  displayPosition,
  onPreview,
  rotation = 0,
  onRotate,
  showPosition = false,
  showDragHandle = false,
}: PageThumbnailProps) {
  const { t } = useTranslation();
  const frameRef = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<RenderState>({ kind: 'waiting' });
  const [near, setNear] = useState(false);

  const markNear = useCallback(() => setNear(true), []);
  useNearVisible(frameRef, THUMBNAIL_PRELOAD_MARGIN_PX, near ? null : markNear);

  // One request per mounted thumbnail; a failure stays until the thumbnail is made again.
  useEffect(() => {
    if (!near) return;
    let live = true;
    renderThumbnail(fileId, arrayBuffer, pageIndex, () => distanceFromView(frameRef.current)).then(
      (render) => live && setState({ kind: 'done', render }),
      () => live && setState({ kind: 'failed' }),
    );
    return () => {
      live = false;
    };
  }, [near, fileId, arrayBuffer, pageIndex]);

  const activate = () => (onPreview ? onPreview(pageIndex) : onToggle(pageIndex));
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      event.stopPropagation();
      activate();
    }
  };
  const only = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };

  const number = showPosition && displayPosition !== undefined ? displayPosition + 1 : pageIndex + 1;
  const page = pageIndex + 1;

  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={t(isSelected ? 'thumbnail.pageSelected' : 'thumbnail.pageDeselected', { page })}
      data-page-index={pageIndex}
      className="group flex flex-col items-center gap-1 cursor-pointer select-none"
      onClick={activate}
      onKeyDown={onKeyDown}
    >
      <div
        ref={frameRef}
        className="relative overflow-hidden rounded"
        style={{
          width: THUMBNAIL_WIDTH,
          border: `2px solid ${isPreviewed ? 'var(--color-accent)' : 'var(--color-border)'}`,
          boxShadow: isPreviewed ? '0 0 0 2px color-mix(in srgb, var(--color-accent) 40%, transparent)' : undefined,
          opacity: isSelected ? 1 : 0.5,
        }}
      >
        {state.kind === 'done' ? (
          <img
            src={state.render.blobUrl}
            alt={`Page ${page}`}
            draggable={false}
            className="block w-full h-auto"
            style={rotation ? { transform: `rotate(${rotation}deg)` } : undefined}
          />
        ) : state.kind === 'failed' ? (
          <div
            className="flex items-center justify-center text-xs"
            style={{ height: PLACEHOLDER_HEIGHT, background: 'var(--color-surface)', color: 'var(--color-error)' }}
          >
            {t('thumbnail.error')}
          </div>
        ) : (
          // Only placeholders near the view pulse: hundreds of running animations cost every frame.
          <div className={near ? 'animate-pulse' : undefined} style={{ height: PLACEHOLDER_HEIGHT, background: 'var(--color-surface)' }} />
        )}

        <span
          role="checkbox"
          aria-checked={isSelected}
          className="absolute top-1 left-1 flex items-center justify-center rounded"
          style={{
            width: 20,
            height: 20,
            background: isSelected ? 'var(--color-success)' : 'color-mix(in srgb, var(--color-bg) 80%, transparent)',
            border: isSelected ? undefined : '1.5px solid var(--color-border)',
          }}
          onClick={only(() => onToggle(pageIndex))}
        >
          {isSelected && <Check size={12} strokeWidth={3} color="#ffffff" />}
        </span>

        {showDragHandle && (
          <span
            className="absolute top-1 right-1 flex items-center justify-center rounded cursor-grab"
            style={{ width: 20, height: 20, background: 'color-mix(in srgb, var(--color-bg) 80%, transparent)' }}
            aria-hidden
          >
            <GripVertical size={12} />
          </span>
        )}

        {onRotate && (
          <button
            type="button"
            title={t('thumbnail.rotate90')}
            aria-label={t('thumbnail.rotate90')}
            className="btn-icon invisible group-hover:visible absolute bottom-1 right-1 flex items-center justify-center rounded-full"
            style={{ width: 20, height: 20, background: 'var(--color-surface)', border: '1px solid var(--color-border)' }}
            onClick={only(() => onRotate(pageIndex))}
          >
            <RotateCw size={11} />
          </button>
        )}

        {rotation > 0 && (
          <span
            className="absolute bottom-1 left-1 rounded px-1"
            style={{
              fontSize: 9,
              background: 'color-mix(in srgb, var(--color-accent) 80%, transparent)',
              color: 'var(--color-accent-text)',
            }}
          >
            {rotation}°
          </span>
        )}
      </div>
      <span
        className="font-medium"
        style={{ fontSize: 10, color: isSelected ? 'var(--color-text)' : 'var(--color-text-secondary)' }}
      >
        {number}
      </span>
    </div>
  );
});
