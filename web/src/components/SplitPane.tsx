import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from 'react';

export const SPLIT_DEFAULT_PERCENT = 50;
export const SPLIT_MIN_PERCENT = 30;
const SPLIT_MAX_PERCENT = 100 - SPLIT_MIN_PERCENT;

export interface SplitPaneProps {
  left: ReactNode;
  right?: ReactNode;
}

export function SplitPane({ left, right }: SplitPaneProps) {
  const rowRef = useRef<HTMLDivElement>(null);
  const [percent, setPercent] = useState(SPLIT_DEFAULT_PERCENT);
  const endDrag = useRef<(() => void) | null>(null);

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

  if (!right) return <div className="flex flex-col h-full overflow-hidden">{left}</div>;

  const pane = { border: '1px solid var(--color-border)', minWidth: 0 } as const;
  return (
    <div ref={rowRef} className="flex h-full gap-4" style={{ minHeight: 400 }} data-testid="split-pane">
      <div
        className="flex flex-col overflow-hidden rounded-xl p-4"
        style={{ ...pane, flex: `0 1 ${percent}%` }}
        data-testid="split-left"
      >
        {left}
      </div>
      <div
        role="separator"
        aria-orientation="vertical"
        aria-valuenow={Math.round(percent)}
        className="flex shrink-0 items-center justify-center"
        style={{ width: 4, cursor: 'col-resize' }}
        onMouseDown={startDrag}
      >
        <div className="rounded-full" style={{ width: 4, height: 32, background: 'var(--color-border)' }} />
      </div>
      <div className="overflow-hidden rounded-xl" style={{ ...pane, flex: `0 1 ${100 - percent}%` }} data-testid="split-right">
        {right}
      </div>
    </div>
  );
}
