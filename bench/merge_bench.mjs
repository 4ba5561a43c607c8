// Merge benchmark: ten 100-page PDFs joined by the page's own mergePdfs in Chromium, against
// `qpdf --empty --pages ... -- out.pdf` on the same files in the same run. Also reports the
// longest main-thread task while one 100-page document is merged and organised, and the heap
// held before, during and after the documents are dropped.
//
//   node bench/merge_bench.mjs [--files 10] [--pages 100] [--runs 3]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const webDir = resolve(dirname(fileURLToPath(import.meta.url)), '../web');
const requireWeb = createRequire(join(webDir, 'package.json'));
const load = (name) => import(pathToFileURL(requireWeb.resolve(name)).href);

const arg = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const fileCount = arg('files', 10);
const pagesPerFile = arg('pages', 100);
const runs = arg('runs', 5);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function makeDocuments(dir) {
  const { PDFDocument, StandardFonts } = await load('pdf-lib');
  const paths = [];
  for (let f = 0; f < fileCount; f += 1) {
    const doc = await PDFDocument.create();
    const font = await doc.embedFont(StandardFonts.Helvetica);
    for (let p = 0; p < pagesPerFile; p += 1) {
      const page = doc.addPage();
      // A page with some real content: forty lines of text.
      for (let line = 0; line < 40; line += 1) {
        page.drawText(`File ${f + 1}, page ${p + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog.`, {
          x: 40, y: 800 - line * 19, size: 10, font,
        });
      }
    }
    const path = join(dir, `doc${String(f + 1).padStart(2, '0')}.pdf`);
    writeFileSync(path, await doc.save());
    paths.push(path);
  }
  return paths;
}

function timeQpdf(paths, dir) {
  const out = join(dir, 'qpdf-out.pdf');
  const times = [];
  execFileSync('qpdf', ['--empty', '--pages', ...paths, '--', out]);
  for (let r = 0; r < runs; r += 1) {
    const start = process.hrtime.bigint();
    execFileSync('qpdf', ['--empty', '--pages', ...paths, '--', out]);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times;
}

async function bundleTools() {
  const { build } = await load('vite');
  const entry = join(dir, 'bench-entry.ts');
  writeFileSync(
    entry,
    [
      `export { mergePdfs } from ${JSON.stringify(join(webDir, 'src/tools/merge/mergePdfs.ts'))};`,
      `export { organisePdf } from ${JSON.stringify(join(webDir, 'src/tools/organise/organisePdf.ts'))};`,
    ].join('\n'),
  );
  const result = await build({
    root: webDir,
    configFile: false,
    logLevel: 'warn',
    build: {
      write: false,
      minify: true,
      lib: { entry, formats: ['iife'], name: 'FolvaneBench', fileName: 'bench' },
    },
  });
  const output = (Array.isArray(result) ? result[0] : result).output;
  return output.find((chunk) => chunk.type === 'chunk').code;
}

const dir = mkdtempSync(join(tmpdir(), 'folvane-merge-bench-'));
try {
  const paths = await makeDocuments(dir);
  const totalMb = paths.reduce((sum, p) => sum + readFileSync(p).length, 0) / 1048576;
  console.log(`${fileCount} PDFs x ${pagesPerFile} pages, ${totalMb.toFixed(1)} MB in all`);

  const qpdfTimes = timeQpdf(paths, dir);
  const script = await bundleTools();

  const playwright = await load('playwright-core');
  const { chromium } = playwright.chromium ? playwright : playwright.default;
  const context = await chromium.launchPersistentContext(mkdtempSync(join(dir, 'profile-')), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-quic', '--enable-precise-memory-info'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  await context.route('http://bench.invalid/**', (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (name === '') return route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>bench</title>' });
    return route.fulfill({ contentType: 'application/pdf', body: readFileSync(join(dir, name)) });
  });
  await page.goto('http://bench.invalid/');
  await page.addScriptTag({ content: script });
  const cdp = await context.newCDPSession(page);
  const heapMb = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    // Array buffers live outside the JS heap proper; count their backing stores too.
    const { usedSize, backingStorageSize = 0 } = await cdp.send('Runtime.getHeapUsage');
    return (usedSize + backingStorageSize) / 1048576;
  };

  const heapBefore = await heapMb();
  const names = paths.map((p) => p.slice(dir.length + 1));
  const pageResult = await page.evaluate(async ({ names, runs }) => {
    const { mergePdfs, organisePdf } = window.FolvaneBench;
    const buffers = await Promise.all(names.map(async (n) => (await fetch(n)).arrayBuffer()));
    window.benchHeld = buffers;
    const longTasks = [];
    new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask' });
    const settle = () => new Promise((r) => setTimeout(r, 50));

    // One untimed run first, so the engine has compiled the library before the timing starts.
    await mergePdfs(buffers.map((buffer) => ({ buffer, selection: 'all' })));
    await settle();
    longTasks.length = 0;
    const mergeTimes = [];
    let outputBytes = 0;
    for (let r = 0; r < runs; r += 1) {
      const start = performance.now();
      const out = await mergePdfs(buffers.map((buffer) => ({ buffer, selection: 'all' })));
      mergeTimes.push(performance.now() - start);
      outputBytes = out.length;
    }
    await settle();
    const longestInBigMerge = Math.max(0, ...longTasks);

    longTasks.length = 0;
    const one = buffers[0];
    await mergePdfs([{ buffer: one, selection: 'all' }, { buffer: one, selection: 'all' }]);
    await settle();
    const longestTwoFileMerge = Math.max(0, ...longTasks);

    longTasks.length = 0;
    const order = Array.from({ length: 100 }, (_, i) => 99 - i);
    await organisePdf(one, { pageOrder: order, selectedPages: 'all', rotations: { 0: 90, 5: 180 } });
    await settle();
    const longestOrganise = Math.max(0, ...longTasks);
    window.benchResult = await mergePdfs(buffers.map((buffer) => ({ buffer, selection: 'all' })));
    return { mergeTimes, outputBytes, longestInBigMerge, longestTwoFileMerge, longestOrganise };
  }, { names, runs });
  const heapHeld = await heapMb();
  await page.evaluate(() => { delete window.benchHeld; delete window.benchResult; });
  const heapAfter = await heapMb();
  await context.close();

  const page10 = median(pageResult.mergeTimes);
  const qpdf10 = median(qpdfTimes);
  console.log(`qpdf --empty --pages: ${qpdfTimes.map((t) => t.toFixed(0)).join(', ')} ms (median ${qpdf10.toFixed(0)} ms)`);
  console.log(`mergePdfs in Chromium: ${pageResult.mergeTimes.map((t) => t.toFixed(0)).join(', ')} ms (median ${page10.toFixed(0)} ms), output ${(pageResult.outputBytes / 1048576).toFixed(1)} MB`);
  console.log(`ratio page / qpdf: ${(page10 / qpdf10).toFixed(2)}x (target <= 5x)`);
  console.log(`longest task: ${pageResult.longestInBigMerge.toFixed(0)} ms merging ${fileCount}x${pagesPerFile}; ` +
    `${pageResult.longestTwoFileMerge.toFixed(0)} ms merging two ${pagesPerFile}-page files; ` +
    `${pageResult.longestOrganise.toFixed(0)} ms organising one ${pagesPerFile}-page file (0 = none over 50 ms)`);
  console.log(`JS heap with array buffers: ${heapBefore.toFixed(1)} MB before, ${heapHeld.toFixed(1)} MB holding inputs and result, ${heapAfter.toFixed(1)} MB after dropping them`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
