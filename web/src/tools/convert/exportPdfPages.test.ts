import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandFailure } from '../../lib/commandFailure';
import type { ConvertBridge, PageImage } from './convertBridge';
import { exportPdfPages, exportSinglePageImage } from './exportPdfPages';

const pdf = new Uint8Array([37, 80, 68, 70]);

function page(n: number, folder: string, stem: string, ext = 'png'): PageImage {
  const fileName = `${stem}_page_${String(n).padStart(3, '0')}.${ext}`;
  return { pageNumber: n, filePath: `${folder}/${fileName}`, fileName, width: 1275, height: 1650, fileSize: 1000 * n };
}

/** A desktop bridge whose export command sends one event per page, then replies. */
function fakeBridge(options: { pages?: number; fail?: unknown; listenFails?: boolean; desktop?: boolean } = {}) {
  const log: string[] = [];
  let handler: ((payload: unknown) => void) | null = null;
  const renames: [string, string][] = [];
  const bridge: ConvertBridge = {
    isDesktop: () => options.desktop ?? true,
    listen: async (event, h) => {
      if (options.listenFails) throw 'event API refused';
      log.push(`listen ${event}`);
      handler = h;
      return () => {
        log.push('unlisten');
        handler = null;
      };
    },
    call: async (command, args) => {
      log.push(`call ${command}`);
      const total = options.pages ?? 1;
      for (let p = 1; p <= total; p += 1) handler?.({ currentPage: p, totalPages: total });
      if (options.fail !== undefined) throw options.fail;
      const folder = args.outputDir as string;
      const stem = (args.filename as string).replace(/\.pdf$/, '');
      return Array.from({ length: total }, (_, i) => page(i + 1, folder, stem, args.format === 'png' ? 'png' : 'jpg'));
    },
    rename: async (from, to) => {
      renames.push([from, to]);
    },
  };
  return { bridge, log, renames, late: (payload: unknown) => handler?.(payload) };
}

describe('exportPdfPages', () => {
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it('listens only while the call runs and turns page events into progress', async () => {
    const fake = fakeBridge({ pages: 4 });
    const progress: number[] = [];
    const pageEvents: [number, number][] = [];
    const pages = await exportPdfPages(pdf, '/out', 'png', 150, 'scan.pdf', fake.bridge, (p) => progress.push(p), (c, t) => pageEvents.push([c, t]));
    expect(fake.log).toEqual(['listen convert-progress', 'call pdf_to_images_bytes', 'unlisten']);
    expect(pageEvents).toEqual([[1, 4], [2, 4], [3, 4], [4, 4]]);
    expect(progress).toEqual([0, 0.25, 0.5, 0.75, 1, 1]);
    expect(pages.map((p) => p.fileName)).toEqual(['scan_page_001.png', 'scan_page_002.png', 'scan_page_003.png', 'scan_page_004.png']);
  });

  it('stops listening when the command fails, and fails with a CommandFailure', async () => {
    const fake = fakeBridge({ pages: 2, fail: 'Export task failed: task 3 panicked' });
    const failure = await exportPdfPages(pdf, '/out', 'jpg', 72, 'a.pdf', fake.bridge, undefined, () => {}).catch((e) => e);
    expect(failure).toBeInstanceOf(CommandFailure);
    expect(fake.log.at(-1)).toBe('unlisten');
  });

  it('runs without page progress when listening fails', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const fake = fakeBridge({ pages: 2, listenFails: true });
    const pageEvents: number[] = [];
    const pages = await exportPdfPages(pdf, '/out', 'jpg', 72, 'a.pdf', fake.bridge, undefined, (c) => pageEvents.push(c));
    expect(pages).toHaveLength(2);
    expect(pageEvents).toEqual([]);
  });

  it('refuses in browser mode before calling anything', async () => {
    const fake = fakeBridge({ desktop: false });
    await expect(exportPdfPages(pdf, '/out', 'png', 150, 'a.pdf', fake.bridge)).rejects.toThrow(
      new Error('PDF to Image export requires the desktop app.'),
    );
    await expect(exportSinglePageImage(pdf, '/out/a.png', 'png', 150, fake.bridge)).rejects.toThrow(
      new Error('PDF to Image export requires the desktop app.'),
    );
    expect(fake.log).toEqual([]);
  });
});

describe('exportSinglePageImage', () => {
  it('renders under a private name beside the chosen file and moves it there', async () => {
    const fake = fakeBridge({ pages: 1 });
    const record = await exportSinglePageImage(pdf, '/home/u/out/cover.jpg', 'jpg', 150, fake.bridge);
    expect(fake.renames).toHaveLength(1);
    const [from, to] = fake.renames[0];
    // Never the usual "Report_page_001.jpg", which may already exist in that folder.
    expect(from).toMatch(/^\/home\/u\/out\/\.folvane-export-[0-9a-f-]{36}_page_001\.jpg$/);
    expect(to).toBe('/home/u/out/cover.jpg');
    expect(record).toMatchObject({ filePath: '/home/u/out/cover.jpg', fileName: 'cover.jpg', pageNumber: 1 });
  });

  it('uses a different working name every time', async () => {
    const fake = fakeBridge({ pages: 1 });
    await exportSinglePageImage(pdf, '/o/a.png', 'png', 72, fake.bridge);
    await exportSinglePageImage(pdf, '/o/a.png', 'png', 72, fake.bridge);
    expect(fake.renames[0][0]).not.toBe(fake.renames[1][0]);
  });

  it('fails with "No pages were rendered." when the command reports none', async () => {
    const fake = fakeBridge({ pages: 0 });
    await expect(exportSinglePageImage(pdf, '/o/a.png', 'png', 72, fake.bridge)).rejects.toThrow(new Error('No pages were rendered.'));
  });

  it('reports a failed move as a command failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fake = fakeBridge({ pages: 1 });
    fake.bridge.rename = () => Promise.reject('permission denied');
    const failure = await exportSinglePageImage(pdf, '/o/a.png', 'png', 72, fake.bridge).catch((e) => e);
    expect(failure).toBeInstanceOf(CommandFailure);
  });
});
