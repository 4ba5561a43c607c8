// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { saveWithProgress } from './pdfProgress';

describe('saveWithProgress', () => {
  it('writes the same bytes as the library\'s default save, with progress rising to 1', async () => {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    for (let i = 0; i < 120; i += 1) doc.addPage([300, 400]).drawText(`page ${i + 1}`, { x: 20, y: 200, font });
    const progress: number[] = [];
    const ours = await saveWithProgress(doc, (p) => progress.push(p));
    expect(ours).toEqual(await doc.save());
    expect(progress.length).toBeGreaterThan(10);
    expect(progress.every((p, i) => p > 0 && p <= 1 && (i === 0 || p >= progress[i - 1]))).toBe(true);
    expect(progress.at(-1)).toBe(1);
  });

  it('gives an empty document the library\'s blank page', async () => {
    const ours = await PDFDocument.load(await saveWithProgress(await PDFDocument.create()));
    expect(ours.getPages().map((p) => p.getSize())).toEqual([{ width: 595.28, height: 841.89 }]);
  });
});
