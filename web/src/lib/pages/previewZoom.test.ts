import { describe, expect, it } from 'vitest';
import { previewWidth } from './previewZoom';

describe('previewWidth', () => {
  it.each([
    ['fit', 800, 768],
    ['fit', 180, 200], // never below 200 px
    ['fit', 232, 200],
    ['fit', null, 468], // not measured yet: 500 minus padding
    [75, 800, 459],
    [100, 300, 612],
    [150, 300, 918], // the image is scaled down on screen, not rendered smaller
  ] as const)('%s in a %s px body renders at %i px', (zoom, body, width) => {
    expect(previewWidth(zoom, body)).toBe(width);
  });
});
