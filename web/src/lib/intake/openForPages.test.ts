// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PDFDocument } from 'pdf-lib';

const renderer = vi.hoisted(() => ({
  getPdfDocument: vi.fn(() => new Promise(() => {})),
}));
vi.mock('../pages/pdfDocumentCache', () => renderer);

const { loadPdfFile } = await import('./loadPdfFile');

async function pdfFile(name: string, pages: number) {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pages; i += 1) doc.addPage();
  return new File([(await doc.save()) as BlobPart], name, { type: 'application/pdf' });
}

afterEach(() => vi.clearAllMocks());

describe('loadPdfFile opening the document for its page views', () => {
  it('opens it under the record\'s id, only when asked', async () => {
    const plain = await loadPdfFile(await pdfFile('a.pdf', 2));

    const doc = await loadPdfFile(await pdfFile('b.pdf', 3), { openForPages: true });
    expect(doc.pageCount).toBe(3);
    await vi.waitFor(() => expect(renderer.getPdfDocument).toHaveBeenCalledWith(doc.id, doc.arrayBuffer));
    // The first document, loaded without asking, was never opened.
    expect(renderer.getPdfDocument).toHaveBeenCalledTimes(1);
    expect(plain.id).not.toBe(doc.id);
  });

  it('opens nothing when the intake fails', async () => {
    const broken = new File(['%PDF-1.7\nnothing else'], 'broken.pdf', { type: 'application/pdf' });
    await expect(loadPdfFile(broken, { openForPages: true })).rejects.toThrow('"broken.pdf"');
    // The next intake's opening is the first, so the failed one opened nothing.
    const doc = await loadPdfFile(await pdfFile('c.pdf', 1), { openForPages: true });
    await vi.waitFor(() => expect(renderer.getPdfDocument).toHaveBeenCalled());
    expect(renderer.getPdfDocument.mock.calls).toEqual([[doc.id, doc.arrayBuffer]]);
  });
});
