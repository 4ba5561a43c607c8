import { useEffect, type RefObject } from 'react';

function scrollParent(element: Element): Element | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') return node;
  }
  return null;
}

/**
 * Calls `onNear` whenever the element is within `marginPx` of the visible area of its scrolling
 * container. The margin must apply to that container, not the window, or an element inside a
 * scrolled panel would only count once it is actually visible.
 * `key` re-arms the watch; an observer reports the current state when it starts.
 */
export function useNearVisible(
  ref: RefObject<Element | null>,
  marginPx: number,
  onNear: (() => void) | null,
  key?: unknown,
): void {
  useEffect(() => {
    const element = ref.current;
    if (!element || !onNear) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) onNear();
      },
      { root: scrollParent(element), rootMargin: `${marginPx}px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref, marginPx, onNear, key]);
}
