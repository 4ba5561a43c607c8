import { useLayoutEffect, useState, type RefObject } from 'react';

/** Elements inside the grid whose one-line width a column must hold. */
export const FIT_LABEL_ATTRIBUTE = 'data-fit-label';

/**
 * The most columns, of `choices` (largest first), in which every labelled element of the grid
 * fits on one line beside `extraPx` of padding and border. Long words (German names, wide fonts)
 * then wrap the grid into fewer columns instead of leaving their cards.
 */
export function useFittingColumns(
  gridRef: RefObject<HTMLElement | null>,
  choices: readonly number[],
  gapPx: number,
  extraPx: number,
): number {
  const [columns, setColumns] = useState(choices[0]);

  useLayoutEffect(() => {
    const grid = gridRef.current;
    if (!grid) return;
    const measure = () => {
      const labels = [...grid.querySelectorAll<HTMLElement>(`[${FIT_LABEL_ATTRIBUTE}]`)];
      const need = Math.max(0, ...labels.map((label) => label.getBoundingClientRect().width)) + extraPx;
      const width = grid.getBoundingClientRect().width;
      if (width === 0) return;
      const fits = choices.find((n) => (width - gapPx * (n - 1)) / n >= need);
      setColumns(fits ?? choices[choices.length - 1]);
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    // Label widths change with the language and once a font has loaded; the grid's with the window.
    const observer = new ResizeObserver(measure);
    observer.observe(grid);
    for (const label of grid.querySelectorAll(`[${FIT_LABEL_ATTRIBUTE}]`)) observer.observe(label);
    return () => observer.disconnect();
  }, [gridRef, choices, gapPx, extraPx]);

  return columns;
}
