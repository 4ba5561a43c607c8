import { afterEach, describe, expect, it } from 'vitest';
import { usePreviewStore } from './previewStore';

afterEach(() => usePreviewStore.setState(usePreviewStore.getInitialState()));

describe('usePreviewStore', () => {
  it('keeps the chosen zoom across close and the next open', () => {
    const bytes = new ArrayBuffer(4);
    const { open, setZoom, close, setPage } = usePreviewStore.getState();
    open('a', bytes, 3, 10);
    setZoom(150);
    setPage(4);
    expect(usePreviewStore.getState()).toMatchObject({ fileId: 'a', arrayBuffer: bytes, pageIndex: 4, totalPages: 10, isOpen: true });

    close();
    expect(usePreviewStore.getState()).toMatchObject({ fileId: null, arrayBuffer: null, pageIndex: 0, totalPages: 0, isOpen: false, zoomLevel: 150 });

    open('b', bytes, 0, 2);
    expect(usePreviewStore.getState().zoomLevel).toBe(150);
  });
});
