// Page renders share the main thread with everything else. Running two at a time lets the
// first row of a grid finish before the rows below it start and keeps a batch of fifty from
// stalling the page: the renderer draws each in slices of about 15 ms, all in the same frame,
// and with three (and the preview) a frame held the page up for over 100 ms. A waiting render
// may say how far it is from the user's eyes; the nearest goes next, so after a fast scroll the
// pages now on screen do not wait behind those passed by.
const MAX_RUNNING = 2;

/** Smaller is sooner; read when a slot frees, not when the render is asked for. */
export type RenderPriority = () => number;

interface Waiting {
  start: () => void;
  priority?: RenderPriority;
  order: number;
}

let running = 0;
let asked = 0;
const waiting: Waiting[] = [];

function takeNext(): Waiting | undefined {
  if (waiting.length === 0) return undefined;
  let best = 0;
  let bestRank = Number.POSITIVE_INFINITY;
  waiting.forEach((entry, i) => {
    const rank = entry.priority?.() ?? Number.POSITIVE_INFINITY;
    if (rank < bestRank || (rank === bestRank && entry.order < waiting[best].order)) {
      best = i;
      bestRank = rank;
    }
  });
  return waiting.splice(best, 1)[0];
}

export async function withRenderSlot<T>(work: () => Promise<T>, priority?: RenderPriority): Promise<T> {
  if (running >= MAX_RUNNING) {
    const order = asked++;
    await new Promise<void>((start) => waiting.push({ start, priority, order }));
  } else {
    running++;
  }
  try {
    return await work();
  } finally {
    // Hand the slot straight to the next in line, or free it.
    const next = takeNext();
    if (next) next.start();
    else running--;
  }
}
