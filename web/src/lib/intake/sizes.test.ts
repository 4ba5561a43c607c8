import { describe, expect, it } from 'vitest';
import { formatFileSize } from './formatFileSize';
import { fitImagePage } from './imageToPdfFile';
import { selectedPageCount } from './selectedPageCount';

describe('formatFileSize', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'], // rounds up within KB; there is no switch to MB
    [1048576, '1.0 MB'],
    [5 * 1024 ** 3, '5120.0 MB'], // no unit above MB
  ])('%i bytes is %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });
});

describe('fitImagePage', () => {
  it.each([
    [640, 480, 480, 360],
    [800, 600, 595, 446.25], // 600 pt would be wider than A4
    [4000, 3000, 595, 446.25], // limited by the width
    [10, 10, 7.5, 7.5], // small images are not enlarged
    [793, 1122, 594.75, 841.5], // just inside A4 at 96 dpi
    [1000, 4000, 210.5, 842], // limited by the height
    [794, 100, 595, 74.937_027_707_808_56],
  ])('%i x %i px gives %f x %f pt', (w, h, width, height) => {
    const page = fitImagePage(w, h);
    expect(page.width).toBeCloseTo(width, 9);
    expect(page.height).toBeCloseTo(height, 9);
  });
});

describe('selectedPageCount', () => {
  it.each([
    [12, 'all', 12],
    [12, undefined, 12],
    [12, [], 0],
    [12, [0, 5, 11], 3],
  ] as const)('(%i, %j) is %i', (count, selection, expected) => {
    expect(selectedPageCount(count, selection as never)).toBe(expected);
  });
});
