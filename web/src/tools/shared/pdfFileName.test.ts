import { describe, expect, it } from 'vitest';
import { resolveSaveName, stemSelectionRange } from './pdfFileName';

describe('resolveSaveName', () => {
  it.each([
    { typed: '  final  ', expected: 'final.pdf' },
    { typed: 'final.PDF', expected: 'final.PDF' },
    { typed: '', expected: 'merged.pdf' },
    { typed: '   ', expected: 'merged.pdf' },
    { typed: '.pdf', expected: 'merged.pdf' },
    { typed: 'scan.png', expected: 'scan.png.pdf' },
  ])('"$typed" is saved as "$expected"', ({ typed, expected }) => {
    expect(resolveSaveName(typed, 'merged.pdf')).toBe(expected);
  });
});

describe('stemSelectionRange', () => {
  it.each([
    { name: 'report_merged.pdf', range: [0, 13] },
    { name: 'photo.png_organised.pdf', range: [0, 19] },
    { name: 'README', range: [0, 6] },
    { name: '.pdf', range: [0, 4] },
  ])('$name selects $range', ({ name, range }) => {
    expect(stemSelectionRange(name)).toEqual(range);
  });
});
