import { describe, expect, it } from 'vitest';
import { organisedOutputName, resolveSaveAllNames, splitFileName } from './organiseFileNames';

describe('organise file names', () => {
  it.each([
    { document: 'report.pdf', page: 1, expected: 'report_page_001.pdf' },
    { document: 'report.PDF', page: 42, expected: 'report_page_042.pdf' },
    { document: 'report.pdf', page: 1000, expected: 'report_page_1000.pdf' },
    { document: '.pdf', page: 1, expected: 'page_page_001.pdf' },
    { document: 'photo.png', page: 1, expected: 'photo.png_page_001.pdf' },
  ])('split page $page of $document is $expected', ({ document, page, expected }) => {
    expect(splitFileName(document, page)).toBe(expected);
  });

  it('keeps an image extension in the default one-PDF name', () => {
    expect(organisedOutputName('photo.png')).toBe('photo.png_organised.pdf');
    expect(organisedOutputName('Report.Pdf')).toBe('Report_organised.pdf');
  });
});

describe('resolveSaveAllNames', () => {
  it('fills an empty name with its position and appends ".pdf"', () => {
    expect(resolveSaveAllNames(['a_page_001.pdf', ' cover ', '  ', 'x.PDF'])).toEqual({
      ok: true,
      names: ['a_page_001.pdf', 'cover.pdf', 'page_3.pdf', 'x.PDF'],
    });
  });

  it.each(['../escape', 'sub/dir.pdf', 'C:\\temp\\x', '.', ' .. '])('refuses "%s", which would leave the folder', (bad) => {
    const result = resolveSaveAllNames(['fine.pdf', bad]);
    expect(result.ok).toBe(false);
    if (!result.ok) expect(result.message).toContain(`"${bad.trim()}" is not a valid file name`);
  });

  it.each([
    { names: ['same.pdf', 'same.pdf'], duplicate: 'same.pdf' },
    // Equal only once ".pdf" is appended, or once an empty name gets its position.
    { names: ['cover', 'cover.pdf'], duplicate: 'cover.pdf' },
    { names: ['page_2', ''], duplicate: 'page_2.pdf' },
  ])('refuses $names, naming $duplicate', ({ names, duplicate }) => {
    const result = resolveSaveAllNames(names);
    expect(result).toEqual({ ok: false, message: expect.stringContaining(`"${duplicate}"`) });
  });

  it('tells names apart by letter case, as the file system does', () => {
    expect(resolveSaveAllNames(['Cover.pdf', 'cover.pdf'])).toEqual({ ok: true, names: ['Cover.pdf', 'cover.pdf'] });
  });
});
