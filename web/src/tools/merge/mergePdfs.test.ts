// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { PDFArray, PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import { mergePdfs } from './mergePdfs';
import { makeEncryptedPdf, makeInheritingPdf, makePdf, pageWidthOf, pageWidths, toArrayBuffer } from '../../testing/pdfFixtures';

describe('mergePdfs', () => {
  it('takes the chosen pages of every file in list order, with progress that rises through copying and writing', async () => {
    const a = toArrayBuffer(await makePdf(3));
    const b = toArrayBuffer(await makePdf(5));
    const progress: number[] = [];
    const merged = await mergePdfs(
      [
        { buffer: a, selection: 'all' },
        { buffer: b, selection: [1, 4] },
        { buffer: a, selection: [] },
        { buffer: b, selection: [0] },
      ],
      (p) => progress.push(p),
    );
    expect(await pageWidths(merged)).toEqual([0, 1, 2, 1, 4, 0].map(pageWidthOf));
    // Copying takes the first half, a quarter of it per file, also for the file that adds no
    // page; the writing of the result moves the second half on to 1.
    for (const end of [0.125, 0.25, 0.375, 0.5]) expect(progress).toContain(end);
    expect(progress.some((p) => p > 0.5 && p < 1)).toBe(true);
    expect(progress.at(-1)).toBe(1);
    expect(progress.every((p, i) => i === 0 || p > progress[i - 1])).toBe(true);
    // The sources stay usable: the merge never detaches or changes the caller's buffers.
    expect(a.byteLength).toBeGreaterThan(0);
    expect((await PDFDocument.load(a)).getPageCount()).toBe(3);
  });

  it('saves one blank A4 page when every selection is empty', async () => {
    const one = toArrayBuffer(await makePdf(2));
    const merged = await mergePdfs([
      { buffer: one, selection: [] },
      { buffer: one, selection: [] },
    ]);
    const doc = await PDFDocument.load(merged);
    expect(doc.getPageCount()).toBe(1);
    expect(doc.getPage(0).getSize()).toEqual({ width: 595.28, height: 841.89 });
  });

  it('writes inherited media box and rotation onto each copied page', async () => {
    const source = toArrayBuffer(await makeInheritingPdf(2, [0, 0, 400, 500], 90));
    const merged = await mergePdfs([
      { buffer: source, selection: 'all' },
      { buffer: source, selection: [1] },
    ]);
    const doc = await PDFDocument.load(merged);
    expect(doc.getPageCount()).toBe(3);
    for (const page of doc.getPages()) {
      // Entries of the page itself, not looked up in the new page tree.
      const own = page.node.lookup(PDFName.of('MediaBox'), PDFArray);
      expect(own.asRectangle()).toEqual({ x: 0, y: 0, width: 400, height: 500 });
      expect(page.node.lookup(PDFName.of('Rotate'), PDFNumber).asNumber()).toBe(90);
    }
  });

  it('refuses an encrypted file with the library message', async () => {
    const plain = toArrayBuffer(await makePdf(1));
    const locked = toArrayBuffer(await makeEncryptedPdf());
    await expect(
      mergePdfs([
        { buffer: plain, selection: 'all' },
        { buffer: locked, selection: 'all' },
      ]),
    ).rejects.toThrow(/encrypted/);
  });
});
