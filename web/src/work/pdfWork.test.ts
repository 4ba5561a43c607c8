// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { PDFDocument, PDFName, PDFNumber } from 'pdf-lib';
import { mergePdfs } from '../tools/merge/mergePdfs';
import { organisePdf } from '../tools/organise/organisePdf';
import { splitPdfPages } from '../tools/organise/splitPdfPages';
import { makeEncryptedPdf, makePdf, pageWidthOf, pageWidths, toArrayBuffer } from '../testing/pdfFixtures';
import { serveJobs, type JobMessage, type JobRequest, type JobRunner } from './jobProtocol';
import { pdfJobs } from './pdfJobs';

// A JPEG header the library embeds without decoding: a baseline frame of 30 x 20 pixels.
const jpeg30x20 = Uint8Array.from([
  0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x14, 0x00, 0x1e, 0x03,
  0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xd9,
]);

type Listener = (event: { data: unknown }) => void;

/**
 * A stand-in for the browser's Worker: messages cross by structured clone with their transfer
 * lists (so a transferred buffer is detached, as in a browser) and arrive in a later task. The
 * far side runs the real jobs.
 */
class FakeWorker {
  static instances: FakeWorker[] = [];
  static mode: 'works' | 'fails to load' = 'works';
  /** Runners in place of the real jobs, for a test that needs a job to hang or die. */
  static runners: Record<string, JobRunner<never>> | null = null;
  readonly listeners: Record<string, Listener[]> = { message: [], error: [], messageerror: [] };
  readonly requests: JobRequest[] = [];
  terminated = false;
  private readonly serve = serveJobs(
    FakeWorker.runners ?? (pdfJobs as unknown as Record<string, JobRunner<never>>),
    (message, transfer) => this.toPage(message, transfer),
  );

  constructor() {
    FakeWorker.instances.push(this);
    setTimeout(() => {
      if (FakeWorker.mode === 'fails to load') this.emit('error', {});
      else this.toPage({ type: 'ready' });
    });
  }

  emit(type: string, data: unknown) {
    for (const listener of this.listeners[type]) listener({ data });
  }

  toPage(message: JobMessage, transfer: Transferable[] = []) {
    const data = structuredClone(message, { transfer });
    setTimeout(() => this.emit('message', data));
  }

  postMessage(message: JobRequest, transfer: Transferable[]) {
    const data = structuredClone(message, { transfer });
    this.requests.push(data);
    setTimeout(() => void this.serve(data));
  }

  addEventListener(type: string, listener: Listener) {
    this.listeners[type].push(listener);
  }

  terminate() {
    this.terminated = true;
  }
}

/** The page's PDF work module as the page loads it, with FakeWorker as the browser's Worker. */
async function pageWork() {
  vi.resetModules();
  vi.stubGlobal('Worker', FakeWorker);
  return import('./pdfWork');
}

afterEach(() => {
  vi.unstubAllGlobals();
  FakeWorker.instances = [];
  FakeWorker.mode = 'works';
  FakeWorker.runners = null;
});

const rotationOf = (doc: PDFDocument, index: number) =>
  doc.getPage(index).node.lookupMaybe(PDFName.of('Rotate'), PDFNumber)?.asNumber() ?? 0;

/** What a user sees of a PDF: its pages in order, by source, with their rotations. */
async function pagesOf(bytes: Uint8Array) {
  const doc = await PDFDocument.load(bytes);
  return (await pageWidths(bytes)).map((width, i) => ({ width, rotation: rotationOf(doc, i) }));
}

describe('PDF work in the worker', () => {
  const choice = { pageOrder: [3, 0, 2, 1], selectedPages: [0, 1, 3], rotations: { 3: 90, 1: 270 } };

  it('gives the same documents as the page road, and leaves the caller its buffers', async () => {
    const work = await pageWork();
    const a = toArrayBuffer(await makePdf(4, { rotations: { 1: 90 } }));
    const b = toArrayBuffer(await makePdf(2));
    const sizes = [a.byteLength, b.byteLength];
    const inputs = [
      { buffer: a, selection: 'all' as const },
      { buffer: b, selection: [1] },
    ];

    expect(await pagesOf(await work.mergePdfsInWorker(inputs))).toEqual(await pagesOf(await mergePdfs(inputs)));
    expect(await pagesOf(await work.organisePdfInWorker(a, choice))).toEqual(await pagesOf(await organisePdf(a, choice)));
    const split = await work.splitPdfPagesInWorker(a, choice);
    const splitHere = await splitPdfPages(a, choice);
    expect(split.map((f) => f.pageNumber)).toEqual(splitHere.map((f) => f.pageNumber));
    for (const [i, file] of split.entries()) expect(await pagesOf(file.data)).toEqual(await pagesOf(splitHere[i].data));
    expect(await work.countPdfPagesInWorker(a)).toBe(4);
    const photo = { kind: 'jpeg' as const, data: jpeg30x20 };
    const album = await work.assembleImagesPdfInWorker([photo, photo]);
    expect((await PDFDocument.load(album)).getPages().map((p) => [p.getWidth(), p.getHeight()])).toEqual([[30, 20], [30, 20]]);
    expect(photo.data.byteLength).toBe(23);
    const input = new Uint8Array(a);
    expect(await pagesOf(await work.resavePdfInWorker(input))).toEqual(await pagesOf(input));
    const scans = await work.pagesOfJpegsInWorker([{ jpeg: jpeg30x20, widthPt: 300, heightPt: 200 }]);
    expect((await PDFDocument.load(scans)).getPages().map((p) => [p.getWidth(), p.getHeight()])).toEqual([[300, 200]]);
    expect(jpeg30x20.byteLength).toBe(23);

    // The work went to the worker, as copies the worker took over; the tool's own bytes stay.
    const [worker] = FakeWorker.instances;
    expect(worker.requests.map((r) => r.kind)).toEqual(['merge', 'organise', 'split', 'countPages', 'imagesToPdf', 'resave', 'jpegPages']);
    expect([a.byteLength, b.byteLength]).toEqual(sizes);
    expect((await PDFDocument.load(a)).getPageCount()).toBe(4);
  });

  it('saves from the document kept at intake until it is let go, then from the bytes', async () => {
    const work = await pageWork();
    const atIntake = toArrayBuffer(await makePdf(3));
    // Bytes of another document under the same id tell which one a save read.
    const other = toArrayBuffer(await makePdf(5));
    const choice1 = { pageOrder: [2, 0], selectedPages: 'all' as const, rotations: {} };
    expect(await work.countPdfPagesInWorker(atIntake, 'doc-1')).toBe(3);
    expect(await pageWidths(await work.organisePdfInWorker(other, choice1, 'doc-1'))).toEqual([2, 0].map(pageWidthOf));
    const split = await work.splitPdfPagesInWorker(other, choice1, 'doc-1');
    expect(await pageWidths(split[0].data)).toEqual([pageWidthOf(2)]);
    // Another id, or none, reads the bytes given.
    expect(await pageWidths(await work.organisePdfInWorker(other, { ...choice1, pageOrder: [4] }, 'doc-2'))).toEqual([pageWidthOf(4)]);

    work.forgetKeptDocument('doc-1');
    await expect(work.organisePdfInWorker(other, { ...choice1, pageOrder: [4] }, 'doc-1').then(pageWidths)).resolves.toEqual([
      pageWidthOf(4),
    ]);
  });

  it('reports progress that rises to 1 before the result arrives', async () => {
    const work = await pageWork();
    const source = toArrayBuffer(await makePdf(30));
    const seen: string[] = [];
    const progress: number[] = [];
    const done = work
      .organisePdfInWorker(source, {
        pageOrder: Array.from({ length: 30 }, (_, i) => 29 - i),
        selectedPages: 'all',
        rotations: {},
        onProgress: (p) => {
          progress.push(p);
          seen.push('progress');
        },
      })
      .then((bytes) => {
        seen.push('result');
        return bytes;
      });
    expect(await pageWidths(await done)).toEqual(Array.from({ length: 30 }, (_, i) => pageWidthOf(29 - i)));
    expect(progress.length).toBeGreaterThanOrEqual(2);
    expect(progress[0]).toBeLessThan(1);
    expect(progress.at(-1)).toBe(1);
    expect(progress.every((p, i) => i === 0 || p > progress[i - 1])).toBe(true);
    expect(seen.at(-1)).toBe('result');
  });

  it.each([
    ['merge', async (work: Awaited<ReturnType<typeof pageWork>>, locked: ArrayBuffer) =>
      work.mergePdfsInWorker([{ buffer: locked, selection: 'all' }]), async (locked: ArrayBuffer) =>
      mergePdfs([{ buffer: locked, selection: 'all' }])],
    ['organise', async (work: Awaited<ReturnType<typeof pageWork>>, locked: ArrayBuffer) =>
      work.organisePdfInWorker(locked, { pageOrder: [0], selectedPages: 'all', rotations: {} }), async (locked: ArrayBuffer) =>
      organisePdf(locked, { pageOrder: [0], selectedPages: 'all', rotations: {} })],
    ['count', async (work: Awaited<ReturnType<typeof pageWork>>, locked: ArrayBuffer) =>
      work.countPdfPagesInWorker(locked), async (locked: ArrayBuffer) => (await PDFDocument.load(locked)).getPageCount()],
  ])('a %s the library refuses fails with the library\'s own Error, as on the page', async (_, inWorker, onPage) => {
    const work = await pageWork();
    const locked = toArrayBuffer(await makeEncryptedPdf());
    const here = await onPage(locked).catch((e: unknown) => e);
    const there = await inWorker(work, locked).catch((e: unknown) => e);
    expect(here).toBeInstanceOf(Error);
    expect(there).toBeInstanceOf(Error);
    expect((there as Error).message).toBe((here as Error).message);
  });

  it('fails an empty selection with the tool\'s own message', async () => {
    const work = await pageWork();
    const source = toArrayBuffer(await makePdf(2));
    await expect(work.organisePdfInWorker(source, { pageOrder: [0, 1], selectedPages: [], rotations: {} })).rejects.toThrow(
      'No pages selected. Please select at least one page.',
    );
  });

  it('runs on the page when the worker script does not load', async () => {
    FakeWorker.mode = 'fails to load';
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const work = await pageWork();
    const source = toArrayBuffer(await makePdf(3));
    const bytes = await work.organisePdfInWorker(source, { pageOrder: [2, 1, 0], selectedPages: 'all', rotations: {} });
    expect(await pageWidths(bytes)).toEqual([2, 1, 0].map(pageWidthOf));
    expect(FakeWorker.instances[0].requests).toEqual([]);
  });

  it('fails the running job with a plain text when the worker dies, and starts a new one for the next', async () => {
    FakeWorker.runners = { organise: () => new Promise(() => {}) };
    const work = await pageWork();
    const source = toArrayBuffer(await makePdf(1));
    const choice1 = { pageOrder: [0], selectedPages: 'all' as const, rotations: {} };
    const running = work.organisePdfInWorker(source, choice1).catch((e: unknown) => e);
    await vi.waitFor(() => expect(FakeWorker.instances[0]?.requests).toHaveLength(1));
    FakeWorker.instances[0].emit('error', {});
    const failure = await running;
    // Not an Error: the screens show their own failure notice for it.
    expect(failure).not.toBeInstanceOf(Error);
    expect(typeof failure).toBe('string');
    expect(FakeWorker.instances[0].terminated).toBe(true);

    FakeWorker.runners = null;
    expect(await pageWidths(await work.organisePdfInWorker(source, choice1))).toEqual([pageWidthOf(0)]);
    expect(FakeWorker.instances).toHaveLength(2);
  });
});

describe('serveJobs', () => {
  it('passes on the first report, the last, and others at least 100 ms apart', async () => {
    const posted: JobMessage[] = [];
    let clock = 0;
    const runners = {
      job: async (_: never, onProgress: (p: number) => void) => {
        for (const [at, value] of [[0, 0.1], [20, 0.2], [110, 0.3], [150, 0.4], [300, 0.9], [310, 1]]) {
          clock = at;
          onProgress(value);
        }
        return { result: 'ok', transfer: [] };
      },
    };
    await serveJobs(runners, (message) => posted.push(message), () => clock)({ id: 7, kind: 'job', args: null });
    expect(posted).toEqual([
      { id: 7, type: 'progress', value: 0.1 },
      { id: 7, type: 'progress', value: 0.3 },
      { id: 7, type: 'progress', value: 0.9 },
      { id: 7, type: 'progress', value: 1 },
      { id: 7, type: 'done', result: 'ok' },
    ]);
  });

  it('answers a thrown value that is no Error with its text, marked as such', async () => {
    const posted: JobMessage[] = [];
    const runners = {
      job: async () => {
        throw 'broken';
      },
    };
    await serveJobs(runners, (message) => posted.push(message))({ id: 1, kind: 'job', args: null });
    expect(posted).toEqual([{ id: 1, type: 'failed', message: 'broken', isError: false }]);
  });
});
