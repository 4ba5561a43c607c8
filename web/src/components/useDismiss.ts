import { useEffect, type RefObject } from 'react';

/**
 * While `open`, a mouse press outside `area` or the Escape key calls `onDismiss`. The listeners
 * exist only while open, so a closed popover costs nothing.
 */
export function useDismiss(open: boolean, area: RefObject<HTMLElement | null>, onDismiss: () => void): void {
  useEffect(() => {
    if (!open) return;
    const onMouseDown = (event: MouseEvent) => {
      if (area.current && !area.current.contains(event.target as Node)) onDismiss();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onDismiss();
    };
    document.addEventListener('mousedown', onMouseDown);
    window.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('mousedown', onMouseDown);
      window.removeEventListener('keydown', onKeyDown);
    };
  }, [open, area, onDismiss]);
}
