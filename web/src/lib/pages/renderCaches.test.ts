import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

// The renderer itself runs only in a browser; here it is replaced by one that records what it is
// given and lets each test decide when a page render finishes.
const renderer = vi.hoisted(() => ({
  opened: [] as Uint8Array[],
  destroyed: 0,
  finishers: [] as (() => void)[],
  urls: 0,
  deferRenders: false,
  failOpen: false,
}));

vi.mock('./pdfRenderer', () => ({
  openRendererDocument: (data: Uint8Array) => {
    renderer.opened.push(data);
    const page = {
      getViewport: ({ scale }: { scale: number }) => ({ width: 600 * scale, height: 800 * scale }),
      cleanup: () => {},
    };
    return {
      promise: renderer.failOpen
        ? Promise.reject(new Error('Invalid PDF structure.'))
        : Promise.resolve({ getPage: async () => page }),
      destroy: async () => {
        renderer.destroyed++;
      },
    };
  },
  renderPageToPng: async (_page: unknown, viewport: { width: number; height: number }) => {
    if (renderer.deferRenders) await new Promise<void>((resolve) => renderer.finishers.push(resolve));
    return { blobUrl: `blob:${++renderer.urls}`, width: Math.floor(viewport.width), height: Math.floor(viewport.height) };
  },
}));

const { renderThumbnail, releaseFileRenders } = await import('./thumbnailCache');
const { renderPreviewPage, releasePreviewRender, StalePreviewError } = await import('./previewRenderCache');

let revoked: string[];
beforeEach(() => {
  revoked = [];
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void revoked.push(url));
  Object.assign(renderer, { opened: [], destroyed: 0, finishers: [], urls: 0, deferRenders: false, failOpen: false });
});
afterEach(() => {
  releasePreviewRender();
  releaseFileRenders('doc');
  vi.restoreAllMocks();
});

const bytes = () => new Uint8Array([37, 80, 68, 70, 45]).buffer;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('thumbnails', () => {
  it('opens a document once for fifty thumbnails asked at once, from a copy of its bytes', async () => {
    const own = bytes();
    const renders = await Promise.all(Array.from({ length: 50 }, (_, i) => renderThumbnail('doc', own, i)));
    expect(renderer.opened).toHaveLength(1);
    expect(renderer.opened[0].buffer).not.toBe(own);
    expect(renders[0]).toMatchObject({ width: 120, height: 160 });
    expect(new Set(renders.map((r) => r.blobUrl)).size).toBe(50);
  });

  it('fails every thumbnail of a file the renderer cannot open, trying it once', async () => {
    renderer.failOpen = true;
    const results = await Promise.allSettled([0, 1, 2].map((i) => renderThumbnail('doc', bytes(), i)));
    expect(results.map((r) => r.status)).toEqual(['rejected', 'rejected', 'rejected']);
    await expect(renderThumbnail('doc', bytes(), 5)).rejects.toThrow('Invalid PDF structure.');
    expect(renderer.opened).toHaveLength(1);
  });

  it('serves a page from the cache until the file is released', async () => {
    const first = await renderThumbnail('doc', bytes(), 3);
    expect(await renderThumbnail('doc', bytes(), 3)).toBe(first);
    await renderThumbnail('other', bytes(), 3);

    releaseFileRenders('doc');
    expect(revoked).toEqual([first.blobUrl]);
    expect(renderer.destroyed).toBe(1);

    const again = await renderThumbnail('doc', bytes(), 3);
    expect(again.blobUrl).not.toBe(first.blobUrl);
    expect(renderer.opened).toHaveLength(3);
    releaseFileRenders('other');
  });

  it('keeps one image when two requests for a page overlap', async () => {
    renderer.deferRenders = true;
    const a = renderThumbnail('doc', bytes(), 0);
    const b = renderThumbnail('doc', bytes(), 0);
    await settle();
    renderer.finishers.forEach((finish) => finish());
    const [ra, rb] = await Promise.all([a, b]);
    expect(rb).toBe(ra);
    expect(revoked).toHaveLength(1);
  });

  it('revokes a render that finishes after its file was released', async () => {
    renderer.deferRenders = true;
    const pending = renderThumbnail('doc', bytes(), 0);
    await settle();
    releaseFileRenders('doc');
    renderer.finishers[0]();
    await expect(pending).rejects.toThrow();
    expect(revoked).toEqual(['blob:1']);
  });
});

describe('preview image', () => {
  it('reuses the image on screen and replaces it for any other page or width', async () => {
    const first = await renderPreviewPage('doc', bytes(), 0, 600);
    expect(first).toMatchObject({ width: 600, height: 800 });
    expect(await renderPreviewPage('doc', bytes(), 0, 600)).toBe(first);
    expect(revoked).toEqual([]);

    const wider = await renderPreviewPage('doc', bytes(), 0, 918);
    expect(revoked).toEqual([first.blobUrl]);
    releasePreviewRender();
    expect(revoked).toEqual([first.blobUrl, wider.blobUrl]);
  });

  it('drops a render overtaken by a newer request and releases its URL', async () => {
    renderer.deferRenders = true;
    const old = renderPreviewPage('doc', bytes(), 1, 600);
    await settle();
    const current = renderPreviewPage('doc', bytes(), 2, 600);
    await settle();
    renderer.finishers[1]();
    const shown = await current;
    renderer.finishers[0]();
    await expect(old).rejects.toBeInstanceOf(StalePreviewError);
    expect(shown.blobUrl).toBe('blob:1'); // the newer request finished first
    expect(revoked).toEqual(['blob:2']);
    expect(await renderPreviewPage('doc', bytes(), 2, 600)).toBe(shown);
  });

  it('goes ahead of waiting thumbnails, and one overtaken while it waited is never drawn', async () => {
    renderer.deferRenders = true;
    const thumbnails = [renderThumbnail('doc', bytes(), 0), renderThumbnail('doc', bytes(), 1)];
    const thumbnailBehind = renderThumbnail('doc', bytes(), 4);
    await settle();
    const old = renderPreviewPage('doc', bytes(), 2, 600);
    const current = renderPreviewPage('doc', bytes(), 3, 600);
    await settle();
    expect(renderer.finishers).toHaveLength(2); // the two renders at a time are the thumbnails'
    renderer.finishers[0]();
    await expect(old).rejects.toBeInstanceOf(StalePreviewError);
    await settle();
    expect(renderer.finishers).toHaveLength(3); // the newer preview, not the old one
    renderer.finishers[2]();
    expect(await current).toMatchObject({ width: 600 });
    renderer.finishers[1]();
    await settle();
    renderer.finishers[3]();
    await Promise.all([...thumbnails, thumbnailBehind]);
  });

  it('drops a render that finishes after the preview was released', async () => {
    renderer.deferRenders = true;
    const pending = renderPreviewPage('doc', bytes(), 0, 600);
    await settle();
    releasePreviewRender();
    renderer.finishers[0]();
    await expect(pending).rejects.toBeInstanceOf(StalePreviewError);
    expect(revoked).toEqual(['blob:1']);
  });
});
