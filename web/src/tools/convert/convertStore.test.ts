import { afterEach, describe, expect, it } from 'vitest';
import { useConvertStore, type ImageEntry } from './convertStore';

const entry = (id: string): ImageEntry => ({
  id,
  name: `${id}.png`,
  sizeBytes: 1,
  width: 1,
  height: 1,
  thumbnailUrl: `blob:${id}`,
  arrayBuffer: new ArrayBuffer(1),
});
const pdf = { id: 'p', name: 'a.pdf', pageCount: 2, sizeBytes: 10, arrayBuffer: new ArrayBuffer(10) };
const page = { pageNumber: 1, filePath: '/o/a_page_001.jpg', fileName: 'a_page_001.jpg', width: 1, height: 1, fileSize: 5 };

describe('useConvertStore', () => {
  afterEach(() => useConvertStore.setState(useConvertStore.getInitialState()));

  it('starts with images → PDF, JPG at 150 DPI', () => {
    const s = useConvertStore.getState();
    expect([s.mode, s.outputFormat, s.dpi, s.imageFiles, s.pdfFile]).toEqual(['images-to-pdf', 'jpg', 150, [], null]);
  });

  it('switching modes clears only the error, the exports and the status', () => {
    const s = useConvertStore.getState();
    s.addImageFiles([entry('a')]);
    s.setPdfFile(pdf);
    s.setExportedPages([page], { format: "png", dpi: 300 });
    s.setError('boom');
    s.setConvertStatus({ state: 'complete', filename: 'x', filePath: '/x' });
    s.setMode('pdf-to-images');
    const after = useConvertStore.getState();
    expect(after).toMatchObject({ mode: 'pdf-to-images', error: null, exportedPages: [], convertStatus: { state: 'ready' }, pdfFile: pdf });
    expect(after.imageFiles.map((e) => e.id)).toEqual(['a']);
  });

  it.each([
    ['a', 'c', ['b', 'c', 'a']],
    ['c', 'a', ['c', 'a', 'b']],
    ['a', 'missing', ['a', 'b', 'c']],
  ])('moving %s over %s gives %o', (active, over, order) => {
    const s = useConvertStore.getState();
    s.addImageFiles([entry('a'), entry('b'), entry('c')]);
    s.reorderImageFiles(active, over);
    expect(useConvertStore.getState().imageFiles.map((e) => e.id)).toEqual(order);
  });

  it('a new PDF drops the last export, the error and a complete status', () => {
    const s = useConvertStore.getState();
    s.setExportedPages([page], { format: "png", dpi: 300 });
    s.setError('x');
    s.setConvertStatus({ state: 'complete', filename: '1 images (5 B)', filePath: '/o' });
    s.setPdfFile(pdf);
    expect(useConvertStore.getState()).toMatchObject({ exportedPages: [], error: null, convertStatus: { state: 'ready' } });
  });
});
