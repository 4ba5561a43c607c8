import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from 'react';

const SPLIT_DEFAULT_PERCENT = 50;
const SPLIT_MIN_PERCENT = 30;
/** Below this row width the panes stack, the preview under the controls. */
const SPLIT_STACK_BELOW_PX = 640;
/** The stacked preview's height. */
const STACKED_PREVIEW_HEIGHT_PX = 480;
const SPLIT_MAX_PERCENT = 100 - SPLIT_MIN_PERCENT;

export interface SplitPaneProps {
  left: ReactNode;
  right?: ReactNode;
}

export function SplitPane({ left, right }: SplitPaneProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const [percent, setPercent] = useState(SPLIT_DEFAULT_PERCENT);
  const endDrag = useRef<(() => void) | null>(null);
  const [stacked, setStacked] = useState(false);

  const hasRight = Boolean(right);
  useEffect(() => {
    const row = rowRef.current;
    if (!row || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => {
      const width = row.getBoundingClientRect().width;
      if (width > 0) setStacked(width < SPLIT_STACK_BELOW_PX);
    });
    observer.observe(row);
    return () => observer.disconnect();
  }, [hasRight]);

  // A drag still running when the pane goes away must not leave the body's cursor behind.
  useEffect(() => () => endDrag.current?.(), []);

  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    const body = document.body.style;
    const saved = { cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = 'col-resize';
    body.userSelect = 'none';
    const onMove = (move: MouseEvent) => {
      const row = rowRef.current?.getBoundingClientRect();
      if (!row || row.width === 0) return;
      const p = ((move.clientX - row.left) / row.width) * 100;
      setPercent(Math.min(SPLIT_MAX_PERCENT, Math.max(SPLIT_MIN_PERCENT, p)));
    };
    const stop = () => {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', stop);
      body.cursor = saved.cursor;
      body.userSelect = saved.userSelect;
      endDrag.current = null;
    };
    endDrag.current?.();
    endDrag.current = stop;
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', stop);
  };

  if (!right) return <div className="flex flex-1 flex-col">{left}</div>;

  const pane = { border: '1px solid var(--color-border)', minWidth: 0 } as const;
  // The preview fills whatever height the controls give the row and never adds to it, so a tall
  // page image cannot push the controls apart.
  const preview = <div className="absolute inset-0 flex flex-col">{right}</div>;
  if (stacked) {
    return (
      <div ref={rowRef} className="flex flex-1 flex-col gap-4" data-testid="split-pane" data-stacked="">
        <div key="left" className="flex flex-1 flex-col rounded-xl p-4" style={pane} data-testid="split-left">
          {left}
        </div>
        <div
          key="right"
          className="relative shrink-0 overflow-hidden rounded-xl"
          style={{ ...pane, height: STACKED_PREVIEW_HEIGHT_PX }}
          data-testid="split-right"
        >
          {preview}
        </div>
      </div>
    );
  }
  return (
    <div ref={rowRef} className="flex flex-1 gap-4" style={{ minHeight: 400 }} data-testid="split-pane">
      <div
        key="left"
        className="flex flex-col overflow-hidden rounded-xl p-4"
        style={{ ...pane, flex: `0 1 ${percent}%` }}
        data-testid="split-left"
      >
        {left}
      </div>
      <div
        key="divider"
        role="separator"
        aria-orientation="vertical"
        aria-valuenow={Math.round(percent)}
        className="flex shrink-0 items-center justify-center"
        style={{ width: 4, cursor: 'col-resize' }}
        onMouseDown={startDrag}
      >
        <div className="rounded-full" style={{ width: 4, height: 32, background: 'var(--color-border)' }} />
      </div>
      <div
        key="right"
        className="relative overflow-hidden rounded-xl"
        style={{ ...pane, flex: `0 1 ${100 - percent}%` }}
        data-testid="split-right"
      >
        {preview}
      </div>
    </div>
  );
}
