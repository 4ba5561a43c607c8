import { useEffect, type RefObject } from 'react';

/**
 * The element's scrolling container. `known` holds what earlier calls found for each ancestor:
 * a batch of thumbnails starts its watches together and shares its ancestors, and each style
 * read of them costs. It lives only as long as the batch, since a layout change can move the
 * scrolling to another element.
 */
function scrollParent(element: Element, known: Map<Element, Element | null>): Element | null {
  const visited: Element[] = [];
  let found: Element | null = null;
  for (let node = element.parentElement; node; node = node.parentElement) {
    const seen = known.get(node);
    if (seen !== undefined) {
      found = seen;
      break;
    }
    visited.push(node);
    const { overflowY } = getComputedStyle(node);
    if (overflowY === 'auto' || overflowY === 'scroll') {
      found = node;
      break;
    }
  }
  // Every ancestor passed below the container has that container; the container is its own.
  for (const node of visited) known.set(node, found);
  return found;
}

// One observer per scrolling container and margin, shared by every element watched in it: a
// grid of hundreds of thumbnails would otherwise run hundreds of observers on every scroll.
type Watch = { observer: IntersectionObserver; callbacks: Map<Element, () => void>; told: Set<Element> };
const watches = new Map<Element | null, Map<number, Watch>>();

function isNear(element: Element, root: Element | null, marginPx: number): boolean {
  const box = element.getBoundingClientRect();
  const area = root?.getBoundingClientRect() ?? { top: 0, left: 0, bottom: window.innerHeight, right: window.innerWidth };
  return (
    box.bottom >= area.top - marginPx &&
    box.top <= area.bottom + marginPx &&
    box.right >= area.left - marginPx &&
    box.left <= area.right + marginPx
  );
}

function watch(
  element: Element,
  marginPx: number,
  onNear: () => void,
  scrollParents: Map<Element, Element | null>,
): () => void {
  const root = scrollParent(element, scrollParents);
  let byMargin = watches.get(root);
  if (!byMargin) watches.set(root, (byMargin = new Map()));
  let shared = byMargin.get(marginPx);
  if (!shared) {
    const callbacks = new Map<Element, () => void>();
    const told = new Set<Element>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          // The first report of an element already told it was near says nothing new.
          if (told.delete(entry.target)) continue;
          if (entry.isIntersecting) callbacks.get(entry.target)?.();
        }
      },
      { root, rootMargin: `${marginPx}px` },
    );
    shared = { observer, callbacks, told };
    byMargin.set(marginPx, shared);
  }
  const { observer, callbacks, told } = shared;
  callbacks.set(element, onNear);
  observer.observe(element);
  // The observer's first report can wait behind a long run of canvas drawing (WebKit held it for
  // over a second while the preview rendered), so an element already near is told at once.
  if (isNear(element, root, marginPx)) {
    told.add(element);
    onNear();
  }
  return () => {
    observer.unobserve(element);
    callbacks.delete(element);
    told.delete(element);
    if (callbacks.size === 0) {
      observer.disconnect();
      byMargin.delete(marginPx);
      if (byMargin.size === 0) watches.delete(root);
    }
  };
}

// Watches start in a task after the commit that mounts their elements, all of one commit
// together: finding the scrolling container and the element's box read styles and layout, and
// read inside that commit they would lay out the whole new screen while the page cannot answer.
type Starting = { element: Element; marginPx: number; onNear: () => void; stop: (() => void) | null };
const starting = new Set<Starting>();
let startScheduled = false;

function startWatches(): void {
  startScheduled = false;
  const batch = [...starting];
  starting.clear();
  const scrollParents = new Map<Element, Element | null>();
  for (const entry of batch) entry.stop = watch(entry.element, entry.marginPx, entry.onNear, scrollParents);
}

function watchSoon(element: Element, marginPx: number, onNear: () => void): () => void {
  const entry: Starting = { element, marginPx, onNear, stop: null };
  starting.add(entry);
  if (!startScheduled) {
    startScheduled = true;
    setTimeout(startWatches, 0);
  }
  return () => {
    if (!starting.delete(entry)) entry.stop?.();
  };
}

/**
 * Calls `onNear` whenever the element is within `marginPx` of the visible area of its scrolling
 * container. The margin must apply to that container, not the window, or an element inside a
 * scrolled panel would only count once it is actually visible.
 * `key` re-arms the watch; observing reports the current state first.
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
    return watchSoon(element, marginPx, onNear);
  }, [ref, marginPx, onNear, key]);
}
