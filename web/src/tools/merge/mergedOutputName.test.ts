import { describe, expect, it } from 'vitest';
import { mergedOutputName } from './mergedOutputName';

describe('mergedOutputName', () => {
  it.each([
    { names: ['report_a.pdf', 'report_b.PDF'], expected: 'report_merged.pdf' },
    { names: ['abc.pdf', 'abd.pdf'], expected: 'merged.pdf' },
    { names: ['scan1.png', 'scan2.png'], expected: 'scan_merged.pdf' },
    // k > 3 is judged before the trailing run goes: "abc_" counts, "abc" does not.
    { names: ['abc_1.pdf', 'abc_2.pdf'], expected: 'abc_merged.pdf' },
    { names: ['abc1.pdf', 'abc2.pdf'], expected: 'merged.pdf' },
    { names: ['Q3 - draft.pdf', 'Q3 - final.pdf'], expected: 'Q3_merged.pdf' },
    // The shortest name bounds the prefix; every file must share it.
    { names: ['invoice.pdf', 'invoice-2024.pdf', 'invoiced.pdf'], expected: 'invoice_merged.pdf' },
    { names: ['invoice.pdf', 'invoice.pdf', 'other.pdf'], expected: 'merged.pdf' },
    // Counted in UTF-16 units: the two emoji share their high surrogate, so k = 4, not 3.
    { names: ['abc\u{1F600}.pdf', 'abc\u{1F601}.pdf'], expected: 'abc\uD83D_merged.pdf' },
  ])('$names gives $expected', ({ names, expected }) => {
    expect(mergedOutputName(names)).toBe(expected);
  });
});
