// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import { organisePdf } from './organisePdf';
import { splitPdfPages } from './splitPdfPages';
import { makeEncryptedPdf, makeInheritingPdf, makePdf, pageWidthOf, pageWidths, toArrayBuffer } from '../../testing/pdfFixtures';

const ownRotation = (doc: PDFDocument, index: number) =>
  doc.getPage(index).node.lookupMaybe(PDFName.of('Rotate'), PDFNumber)?.asNumber();

describe('organisePdf', () => {
  it('keeps the selected pages in page order and reports each page copied, then the writing', async () => {
    const source = toArrayBuffer(await makePdf(3));
    const progress: number[] = [];
    const bytes = await organisePdf(source, {
      pageOrder: [2, 0, 1],
      selectedPages: [1, 2],
      rotations: {},
      onProgress: (p) => progress.push(p),
    });
    expect(await pageWidths(bytes)).toEqual([pageWidthOf(2), pageWidthOf(1)]);
    expect(progress.slice(0, 2)).toEqual([0.25, 0.5]);
    expect(progress.slice(2).every((p, i) => p > [0.5, ...progress.slice(2)][i] && p <= 1)).toBe(true);
    expect(progress.at(-1)).toBe(1);
  });

  it('adds the rotation to the source rotation without reducing it', async () => {
    const source = toArrayBuffer(await makePdf(3, { rotations: { 0: 270, 2: 90 } }));
    const bytes = await organisePdf(source, {
      pageOrder: [0, 1, 2],
      selectedPages: 'all',
      rotations: { 0: 180, 1: 90 },
    });
    const doc = await PDFDocument.load(bytes);
    expect([0, 1, 2].map((i) => ownRotation(doc, i))).toEqual([450, 90, 90]);
  });

  it('adds to a rotation the page inherits from its page tree', async () => {
    const source = toArrayBuffer(await makeInheritingPdf(1, [0, 0, 300, 400], 270));
    const bytes = await organisePdf(source, { pageOrder: [0], selectedPages: 'all', rotations: { 0: 180 } });
    expect(ownRotation(await PDFDocument.load(bytes), 0)).toBe(450);
  });

  it.each([
    { name: 'an empty selection', selectedPages: [] as number[] },
    { name: 'a selection outside the order', selectedPages: [7] },
  ])('fails on $name', async ({ selectedPages }) => {
    const source = toArrayBuffer(await makePdf(2));
    await expect(organisePdf(source, { pageOrder: [0, 1], selectedPages, rotations: {} })).rejects.toThrow(
      'No pages selected. Please select at least one page.',
    );
  });

  it('refuses an encrypted document', async () => {
    const source = toArrayBuffer(await makeEncryptedPdf());
    await expect(organisePdf(source, { pageOrder: [0], selectedPages: 'all', rotations: {} })).rejects.toThrow(/encrypted/);
  });
});

describe('splitPdfPages', () => {
  it('makes one rotated one-page PDF per kept page, numbered in output order', async () => {
    const source = toArrayBuffer(await makePdf(3, { rotations: { 2: 270 } }));
    const progress: number[] = [];
    const files = await splitPdfPages(source, {
      pageOrder: [2, 0, 1],
      selectedPages: [1, 2],
      rotations: { 2: 180 },
      onProgress: (p) => progress.push(p),
    });
    expect(files.map((f) => f.pageNumber)).toEqual([1, 2]);
    expect(await pageWidths(files[0].data)).toEqual([pageWidthOf(2)]);
    expect(await pageWidths(files[1].data)).toEqual([pageWidthOf(1)]);
    expect(ownRotation(await PDFDocument.load(files[0].data), 0)).toBe(450);
    expect(progress).toEqual([0.5, 1]);
  });

  it('fails on an empty selection before making anything', async () => {
    const source = toArrayBuffer(await makePdf(2));
    const progress: number[] = [];
    await expect(
      splitPdfPages(source, { pageOrder: [0, 1], selectedPages: [], rotations: {}, onProgress: (p) => progress.push(p) }),
    ).rejects.toThrow('No pages selected. Please select at least one page.');
    expect(progress).toEqual([]);
  });
});
