import { describe, expect, it } from 'vitest';
import { individualPdfName, resolveIndividualNames } from './convertNames';
import {
  exportBaseName,
  folderOfPath,
  lastPathComponent,
  pagePercent,
  singlePageFileName,
} from './exportNames';

describe('individual PDF names', () => {
  it.each([
    ['photo.final.png', 'photo.final.pdf'],
    ['.png', 'image.pdf'],
    ['scan.TIFF', 'scan.pdf'],
    ['noextension', 'noextension.pdf'],
  ])('%s is proposed as %s', (image, pdf) => {
    expect(individualPdfName(image)).toBe(pdf);
  });

  it('saves a cleared field as image_N.pdf and a typed "cover" as cover.pdf', () => {
    expect(resolveIndividualNames(['a.pdf', '   ', ' cover ', 'd.PDF'])).toEqual({
      ok: true,
      names: ['a.pdf', 'image_2.pdf', 'cover.pdf', 'd.PDF'],
    });
  });

  it.each([
    ['photo.png and photo.jpg proposed as the same name', ['photo.pdf', 'photo.pdf'], 'More than one file would be saved as "photo.pdf". Please give each file its own name.'],
    ['a typed name equal to a generated one', ['image_2', ''], 'More than one file would be saved as "image_2.pdf". Please give each file its own name.'],
    ['a name with a slash', ['ok.pdf', '../escape.pdf'], '"../escape.pdf" is not a valid file name. A name cannot contain "/" or "\\" or be "." or "..".'],
    ['a name with a backslash', ['sub\\x.pdf'], '"sub\\x.pdf" is not a valid file name. A name cannot contain "/" or "\\" or be "." or "..".'],
    ['a name that is only ".."', ['..'], '".." is not a valid file name. A name cannot contain "/" or "\\" or be "." or "..".'],
  ])('refuses %s before anything is written', (_name, edited, message) => {
    expect(resolveIndividualNames(edited)).toEqual({ ok: false, message });
  });
});

describe('export names', () => {
  it.each([
    ['Report', 'Report.PDF', 'Report'],
    ['  scan ', 'x.pdf', 'scan'],
    ['', 'Report.PDF', 'Report'],
    ['   ', 'archive.v2.pdf', 'archive.v2'],
  ])('field %j with %s names the images after %s', (field, pdfName, base) => {
    expect(exportBaseName(field, pdfName)).toBe(base);
  });

  it('suggests base_page_001 with the format extension for one page', () => {
    expect(singlePageFileName('Report', 'jpg')).toBe('Report_page_001.jpg');
    expect(singlePageFileName('Report', 'png')).toBe('Report_page_001.png');
  });

  it.each([
    ['/home/u/out/cover.jpg', '/home/u/out', 'cover.jpg'],
    ['C:\\out\\album.pdf', 'C:\\out', 'album.pdf'],
    ['C:\\mixed/dir\\x.png', 'C:\\mixed/dir', 'x.png'],
    ['/a\\b/c.png', '/a\\b', 'c.png'],
    ['/cover.jpg', '/cover.jpg', 'cover.jpg'],
    ['cover.jpg', 'cover.jpg', 'cover.jpg'],
  ])('%s lies in %s and is named %s', (path, folder, name) => {
    expect(folderOfPath(path)).toBe(folder);
    expect(lastPathComponent(path)).toBe(name);
  });

  it('shows 25, 50, 75 and 100 % as each of 4 pages starts', () => {
    expect([1, 2, 3, 4].map((page) => pagePercent(page, 4))).toEqual([25, 50, 75, 100]);
    expect(pagePercent(0, 0)).toBe(0);
  });
});
