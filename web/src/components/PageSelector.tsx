import { ArrowUpDown, RotateCw, Undo2 } from 'lucide-react';
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { formatPageRange, INVALID_RANGE_FORMAT, pageIndexRange, parsePageRange } from '../lib/pages/pageRange';
import type { PageSelection } from '../lib/pages/pageSelection';
import { ThumbnailGrid } from './ThumbnailGrid';

export interface PageSelectorProps {
  fileId: string;
  arrayBuffer: ArrayBuffer;
  totalPages: number;
  selection: PageSelection;
  onSelectionChange: (selection: PageSelection) => void;
  onPreviewPage?: (pageIndex: number) => void;
  previewedPageIndex?: number;
  pageOrder?: number[];
  onReorder?: (pageOrder: number[]) => void;
  rotations?: Readonly<Record<number, number>>;
  onRotate?: (pageIndex: number) => void;
  onRotateSelected?: () => void;
  onResetRotations?: () => void;
  onResetOrder?: () => void;
  onReverseOrder?: () => void;
  onSelectAll?: () => void;
  onDeselectAll?: () => void;
}

type Mode = 'all' | 'custom';

const wholeRange = (n: number) => `1-${n}`;

/** Height of the thumbnail area: two rows of portrait thumbnails with their numbers. */
const THUMBNAIL_AREA_PX = 416;

function ToolbarButton({ onClick, disabled, children }: { onClick: () => void; disabled?: boolean; children: ReactNode }) {
  return (
    <button
      type="button"
      className="btn-toolbar flex items-center gap-1 rounded px-2 py-1"
      style={{
        fontSize: 11,
        background: 'var(--color-bg)',
        color: 'var(--color-text-secondary)',
        border: '1px solid var(--color-border)',
        opacity: disabled ? 0.4 : 1,
        cursor: disabled ? 'not-allowed' : undefined,
      }}
      disabled={disabled}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

export function PageSelector(props: PageSelectorProps) {
  const { fileId, arrayBuffer, totalPages: n, selection, onSelectionChange, pageOrder, rotations } = props;
  const { t } = useTranslation();
  // Mode and text change only through this selector's own controls.
  const [mode, setMode] = useState<Mode>(selection === 'all' ? 'all' : 'custom');
  const [text, setText] = useState(() => (selection === 'all' ? wholeRange(n) : formatPageRange(selection)));
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (mode === 'all') setText(wholeRange(n));
  }, [mode, n]);

  const selected = useMemo(() => new Set(selection === 'all' ? pageIndexRange(n) : selection), [selection, n]);
  const count = selection === 'all' ? n : selection.length;
  const everything = count === n;

  const setCustom = (nextText: string, indices: number[]) => {
    setMode('custom');
    setText(nextText);
    setError(null);
    onSelectionChange(indices);
  };

  const chooseAll = () => {
    setMode('all');
    setText(wholeRange(n));
    setError(null);
    onSelectionChange('all');
  };

  const onEdit = (value: string) => {
    setText(value);
    if (!value.trim()) {
      setError(INVALID_RANGE_FORMAT);
      onSelectionChange([]);
      return;
    }
    const parsed = parsePageRange(value, n);
    setError(parsed.error);
    onSelectionChange(parsed.indices);
  };

  const removeFirst = () => {
    if (n > 1) setCustom(`2-${n}`, pageIndexRange(n).slice(1));
  };
  const removeLast = () => {
    if (n > 1) setCustom(wholeRange(n - 1), pageIndexRange(n - 1));
  };

  const togglePage = (pageIndex: number) => {
    const next = new Set(selected);
    if (next.has(pageIndex)) next.delete(pageIndex);
    else next.add(pageIndex);
    const indices = [...next].sort((a, b) => a - b);
    setCustom(formatPageRange(indices), indices);
  };

  const deselectAll = () => {
    props.onDeselectAll?.();
    setMode('custom');
    setText('');
    setError(null);
  };
  const selectAll = () => {
    props.onSelectAll?.();
    setMode('all');
    setText(wholeRange(n));
    setError(null);
  };

  const modeButton = (value: Mode, label: string, onClick: () => void) => (
    <button
      type="button"
      aria-pressed={mode === value}
      className="btn-card rounded px-3 py-1 text-xs font-medium"
      style={
        mode === value
          ? { background: 'var(--color-accent)', color: 'var(--color-accent-text)', border: '1px solid var(--color-accent)' }
          : { background: 'transparent', color: 'var(--color-text-secondary)', border: '1px solid var(--color-border)' }
      }
      onClick={onClick}
    >
      {label}
    </button>
  );

  const hasRotations = rotations !== undefined && Object.values(rotations).some((r) => r);
  const reordered = pageOrder?.some((page, position) => page !== position) ?? false;

  return (
    <div className="flex flex-1 flex-col gap-3 rounded-lg p-3" style={{ background: 'var(--color-surface)' }}>
      <div className="flex flex-wrap items-center gap-2">
        {modeButton('all', t('page.allPages'), chooseAll)}
        {modeButton('custom', t('page.customRange'), () => setCustom(wholeRange(n), pageIndexRange(n)))}
        <span className="ml-auto text-xs" style={{ color: 'var(--color-text-secondary)' }}>
          {t('page.pagesSelected', { count, total: n })}
        </span>
      </div>

      {mode === 'custom' && (
        <div className="flex flex-col gap-1">
          <div className="flex flex-wrap items-center gap-2">
            <input
              type="text"
              value={text}
              placeholder={t('page.rangePlaceholder')}
              aria-invalid={error !== null}
              className="min-w-24 flex-1 rounded px-2 py-1 text-xs"
              style={{
                background: 'var(--color-bg)',
                color: 'var(--color-text)',
                border: `1px solid ${error ? 'var(--color-error)' : 'var(--color-border)'}`,
              }}
              onChange={(event) => onEdit(event.target.value)}
            />
            <ToolbarButton onClick={removeFirst}>{t('page.removeFirst')}</ToolbarButton>
            <ToolbarButton onClick={removeLast}>{t('page.removeLast')}</ToolbarButton>
          </div>
          {error && (
            <p role="alert" className="text-xs" style={{ color: 'var(--color-error)' }}>
              {error}
            </p>
          )}
        </div>
      )}

      {pageOrder && (
        <div className="flex flex-wrap items-center gap-2">
          <ToolbarButton onClick={everything ? deselectAll : selectAll}>
            {t(everything ? 'page.deselectAll' : 'page.selectAll')}
          </ToolbarButton>
          {props.onRotateSelected && (
            <ToolbarButton onClick={props.onRotateSelected} disabled={count === 0}>
              <RotateCw size={11} />
              {t('page.rotateSelected')}
            </ToolbarButton>
          )}
          {props.onResetRotations && hasRotations && (
            <ToolbarButton onClick={props.onResetRotations}>
              <Undo2 size={11} />
              {t('page.resetRotations')}
            </ToolbarButton>
          )}
          {props.onReverseOrder && (
            <ToolbarButton onClick={props.onReverseOrder}>
              <ArrowUpDown size={11} />
              {t('page.reverseOrder')}
            </ToolbarButton>
          )}
          {props.onResetOrder && reordered && (
            <ToolbarButton onClick={props.onResetOrder}>
              <Undo2 size={11} />
              {t('page.resetOrder')}
            </ToolbarButton>
          )}
          <span className="text-xs" style={{ color: 'var(--color-text-secondary)', fontSize: 11 }}>
            {t('page.dragHint')}
          </span>
        </div>
      )}

      {/* Organise gives the grid all the height it has, at least two rows; in a Merge card it is
          two rows high and scrolls. */}
      <div
        className="overflow-y-auto"
        data-testid="thumbnail-area"
        style={
          pageOrder
            ? { flex: `1 1 ${THUMBNAIL_AREA_PX}px`, minHeight: THUMBNAIL_AREA_PX }
            : { flexShrink: 0, maxHeight: THUMBNAIL_AREA_PX }
        }
      >
        <ThumbnailGrid
          fileId={fileId}
          arrayBuffer={arrayBuffer}
          totalPages={n}
          selectedIndices={selected}
          onTogglePage={togglePage}
          onPreviewPage={props.onPreviewPage}
          previewedPageIndex={props.previewedPageIndex}
          pageOrder={pageOrder}
          onReorder={props.onReorder}
          rotations={rotations}
          onRotate={props.onRotate}
        />
      </div>
    </div>
  );
}
