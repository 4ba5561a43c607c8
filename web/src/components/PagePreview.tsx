import { ChevronLeft, ChevronRight, X, ZoomIn } from 'lucide-react';
import { useEffect, useRef, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PageRender } from '../lib/pages/pageSelection';
import { releasePreviewRender, renderPreviewPage } from '../lib/pages/previewRenderCache';
import { previewWidth, zoomOptions } from '../lib/pages/previewZoom';
import { usePreviewStore, type ZoomLevel } from '../stores/previewStore';

export interface PagePreviewProps {
  selectedIndices?: ReadonlySet<number>;
  onTogglePage?: (pageIndex: number) => void;
  rotation?: number;
  showClose?: boolean;
  /** Output order of source page indices; paging follows it when given. */
  pageOrder?: number[];
}

const RESIZE_SETTLE_MS = 200;

const keyboardDragActive = () =>
  document.activeElement?.closest('[aria-roledescription="sortable"][aria-pressed="true"]') != null;

export function PagePreview({ selectedIndices, onTogglePage, rotation = 0, showClose = true, pageOrder }: PagePreviewProps) {
  const { t } = useTranslation();
  const { fileId, arrayBuffer, pageIndex, totalPages, isOpen, zoomLevel, setPage, setZoom, close } = usePreviewStore();
  const rootRef = useRef<HTMLDivElement>(null);
  const [image, setImage] = useState<PageRender | null>(null);
  const [loading, setLoading] = useState(false);
  const request = useRef(0);

  const measuredWidth = () => rootRef.current?.clientWidth || null;

  // Main render: every change of document, page or zoom asks for a new image; only the newest
  // request may show its result, and a failure keeps whatever was shown. The request is made in
  // a task of its own: fit mode reads the width from the layout, and read in the commit that
  // brings a new screen, that lays the whole screen out while the page cannot answer.
  useEffect(() => {
    if (!isOpen || !fileId || !arrayBuffer) return;
    const id = ++request.current;
    setLoading(true);
    const timer = setTimeout(() => {
      renderPreviewPage(fileId, arrayBuffer, pageIndex, previewWidth(zoomLevel, measuredWidth())).then(
        (render) => {
          if (request.current !== id) return;
          setImage(render);
          setLoading(false);
        },
        () => {
          if (request.current === id) setLoading(false);
        },
      );
    }, 0);
    return () => clearTimeout(timer);
  }, [isOpen, fileId, arrayBuffer, pageIndex, zoomLevel]);

  // In fit mode the width follows the preview's size, re-rendered once resizing settles.
  useEffect(() => {
    const root = rootRef.current;
    if (!isOpen || zoomLevel !== 'fit' || !fileId || !arrayBuffer || !root) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const observer = new ResizeObserver((entries) => {
      // The size the observer reports is laid out already; the element's own, read when the
      // timer fires, would lay out again whatever changed since (a new batch of thumbnails).
      // The preview has no padding or scroll bar, so its content width is its client width.
      const width = Math.round(entries[entries.length - 1].contentRect.width) || null;
      clearTimeout(timer);
      timer = setTimeout(() => {
        renderPreviewPage(fileId, arrayBuffer, pageIndex, previewWidth('fit', width)).then(
          (render) => setImage(render),
          () => {},
        );
      }, RESIZE_SETTLE_MS);
    });
    observer.observe(root);
    return () => {
      clearTimeout(timer);
      observer.disconnect();
    };
  }, [isOpen, zoomLevel, fileId, arrayBuffer, pageIndex]);

  // Closing (or going away) releases the image.
  useEffect(() => {
    if (isOpen) return;
    request.current++;
    releasePreviewRender();
    setImage(null);
    setLoading(false);
  }, [isOpen]);
  useEffect(() => () => releasePreviewRender(), []);

  const position = pageOrder ? pageOrder.indexOf(pageIndex) : pageIndex;
  const count = pageOrder ? pageOrder.length : totalPages;
  const canPrevious = position > 0;
  const canNext = position < count - 1;
  const previous = () => setPage(pageOrder ? pageOrder[position - 1] : pageIndex - 1);
  const next = () => setPage(pageOrder ? pageOrder[position + 1] : pageIndex + 1);

  // Watched wherever the focus is, text fields included.
  useEffect(() => {
    if (!isOpen) return;
    const onKey = (event: KeyboardEvent) => {
      // While a thumbnail is being moved by keyboard, the arrows and Escape belong to the move.
      if (keyboardDragActive()) return;
      if (event.key === 'ArrowLeft' && canPrevious) {
        event.preventDefault();
        previous();
      } else if (event.key === 'ArrowRight' && canNext) {
        event.preventDefault();
        next();
      } else if (event.key === 'Escape') {
        event.preventDefault();
        close();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });

  if (!isOpen) return null;

  const included = !selectedIndices || selectedIndices.has(pageIndex);
  const pagerButton = (label: string, enabled: boolean, onClick: () => void, icon: ReactElement) => (
    <button
      type="button"
      aria-label={label}
      disabled={!enabled}
      className="btn-icon flex items-center justify-center rounded-full p-1"
      style={enabled ? { color: 'var(--color-text)' } : { color: 'var(--color-border)', cursor: 'not-allowed' }}
      onClick={onClick}
    >
      {icon}
    </button>
  );

  return (
    <div ref={rootRef} className="flex min-h-0 flex-1 flex-col" style={{ background: 'var(--color-bg)' }} data-testid="page-preview">
      <div
        className="flex items-center justify-between gap-2 px-3 py-2"
        style={{ background: 'var(--color-surface)', borderBottom: '1px solid var(--color-border)' }}
      >
        <span className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>
          {t('page.pageOf', { current: position + 1, total: count })}
        </span>
        <div className="flex items-center gap-2" style={{ color: 'var(--color-text-secondary)' }}>
          <ZoomIn size={14} aria-hidden />
          <select
            className="rounded px-1 py-0.5 text-xs"
            style={{ background: 'var(--color-bg)', color: 'var(--color-text)', border: '1px solid var(--color-border)' }}
            value={String(zoomLevel)}
            onChange={(event) => {
              const value = event.target.value;
              setZoom(value === 'fit' ? 'fit' : (Number(value) as ZoomLevel));
            }}
          >
            {zoomOptions.map((option) => (
              <option key={option.value} value={String(option.value)}>
                {option.value === 'fit' ? t('preview.fitToWidth') : option.label}
              </option>
            ))}
          </select>
          {showClose && (
            <button type="button" aria-label={t('preview.closePreview')} className="btn-icon rounded p-1" onClick={close}>
              <X size={16} />
            </button>
          )}
        </div>
      </div>

      <div className="flex-1 min-h-0 overflow-auto p-4 flex justify-center items-start">
        {image ? (
          <img
            src={image.blobUrl}
            width={image.width}
            height={image.height}
            alt={`Page ${pageIndex + 1}`}
            draggable={false}
            className="rounded shadow-lg"
            style={{
              maxWidth: '100%',
              height: 'auto',
              opacity: loading ? 0.5 : 1,
              transition: 'opacity 150ms',
              transform: rotation ? `rotate(${rotation}deg)` : undefined,
            }}
          />
        ) : (
          loading && <div className="animate-pulse rounded" style={{ width: 400, height: 560, background: 'var(--color-surface)' }} />
        )}
      </div>

      <div
        className="flex items-center justify-between px-3 py-2"
        style={{ background: 'var(--color-surface)', borderTop: '1px solid var(--color-border)' }}
      >
        <div className="flex items-center gap-1 rounded-full px-1" style={{ background: 'var(--color-card-bg)' }}>
          {pagerButton('Previous page', canPrevious, previous, <ChevronLeft size={16} />)}
          <span className="text-xs text-center" style={{ minWidth: 60, color: 'var(--color-text-secondary)' }}>
            {position + 1} / {count}
          </span>
          {pagerButton('Next page', canNext, next, <ChevronRight size={16} />)}
        </div>
        {onTogglePage && (
          <button
            type="button"
            aria-pressed={included}
            className="rounded px-3 py-1 text-xs font-medium"
            style={
              included
                ? {
                    color: 'var(--color-success)',
                    background: 'color-mix(in srgb, var(--color-success) 15%, transparent)',
                    border: '1px solid var(--color-success)',
                  }
                : {
                    color: 'var(--color-error)',
                    background: 'color-mix(in srgb, var(--color-error) 10%, transparent)',
                    border: '1px solid var(--color-error)',
                  }
            }
            onClick={() => onTogglePage(pageIndex)}
          >
            {t(included ? 'page.included' : 'page.excluded')}
          </button>
        )}
      </div>
    </div>
  );
}
