import { describe, expect, it } from 'vitest';
import { formatPageRange, parsePageRange } from './pageRange';

const missing = (page: number, count = 10) => `Page ${page} doesn't exist (document has ${count} pages)`;

describe('parsePageRange on a ten-page document', () => {
  it.each([
    // text, selected 0-based indices, first error
    ['1-3, 5', [0, 1, 2, 4], null],
    ['2 - 4', [1, 2, 3], null],
    ['1,,2,', [0, 1], null],
    ['1-3, 2-4', [0, 1, 2, 3], null],
    ['10, 1, 10', [0, 9], null],
    ['007', [6], null], // leading zeros are plain decimal, not octal
    ['5-3', [], 'Invalid range: 5-3'],
    ['0', [], missing(0)],
    ['3, 12, 2-20', [2], missing(12)], // first failure wins; 2-20 adds nothing
    ['12-15', [], missing(12)],
    ['5-12', [], missing(12)],
    ['0-3', [], missing(0)],
    ['a, 2', [1], 'Invalid range format'],
    ['4-', [], 'Invalid range format'],
    ['-4', [], 'Invalid range format'],
    ['1.5', [], 'Invalid range format'],
    ['1–3', [], 'Invalid range format'], // an en dash is not the separator
    ['2, 5-3, x', [1], 'Invalid range: 5-3'],
    ['', [], 'Invalid range format'],
    ['   ', [], 'Invalid range format'],
    ['0012-0015', [], missing(12)],
    ['99999999999999999999999', [], missing(Number.NaN).replace('NaN', '99999999999999999999999')],
  ])('%j', (text, indices, error) => {
    expect(parsePageRange(text, 10)).toEqual({ indices, error });
  });

  it('keeps the word "pages" for a one-page document', () => {
    expect(parsePageRange('2', 1).error).toBe(missing(2, 1));
  });
});

describe('formatPageRange', () => {
  it.each([
    [[0, 1, 2, 4, 6, 7], '1-3, 5, 7-8'],
    [[4], '5'],
    [[], ''],
    [[7, 6, 0, 4, 2, 1], '1-3, 5, 7-8'],
    [[0, 2, 4], '1, 3, 5'],
  ])('%j gives %j', (indices, text) => {
    expect(formatPageRange(indices)).toBe(text);
  });

  it('does not reorder the list it is given', () => {
    const indices = [3, 1, 2];
    formatPageRange(indices);
    expect(indices).toEqual([3, 1, 2]);
  });

  it('reads back to the same selection', () => {
    const indices = [0, 3, 4, 5, 9];
    expect(parsePageRange(formatPageRange(indices), 10)).toEqual({ indices, error: null });
  });
});
