#!/usr/bin/env node
// Opens a 500-page PDF in the page's thumbnail grid in Chromium and reports: time from choosing
// the document to its first row of rendered thumbnails, main-thread stalls while scrolling the
// grid to its end, how many times the renderer opened the file, and the JavaScript heap before,
// while and after the document is open. Run from the repository: node bench/page_thumbnails.mjs
// (needs `npm ci` in web/). Not part of the test run.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { numberedPdf } from '../web/e2e/documentFixtures.mjs';
import { startBrowser } from '../web/e2e/harness.mjs';

const PAGES = Number(process.argv[2] ?? 500);
const webDir = fileURLToPath(new URL('../web', import.meta.url));
const pageRoot = fileURLToPath(new URL('../web/e2e/.build/components-page', import.meta.url));

execFileSync('npx', ['vite', 'build', '--config', 'e2e/components-page/vite.config.ts'], { cwd: webDir, stdio: 'ignore' });
const pdf = await numberedPdf(PAGES, [595, 842]);
const browser = await startBrowser({ root: pageRoot, viewport: { width: 1280, height: 900 } });
const page = await browser.newPage('index.html', { waitFor: '[data-testid="drop-zone"]' });
const cdp = await browser.context.newCDPSession(page);
await cdp.send('Performance.enable');
const heapMiB = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  const { metrics } = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'JSHeapUsedSize').value / 2 ** 20;
};

const heapBefore = await heapMiB();
await page.evaluate(() => {
  window.longTasks = [];
  new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => e.duration))).observe({ type: 'longtask' });
});

const dropPdf = () => page.evaluate(async (b64) => {
  const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], 'long.pdf', { type: 'application/pdf' }));
  const start = performance.now();
  document.querySelector('[data-testid="drop-zone"]').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  while (window.harness.documents().length === 0) await new Promise((r) => setTimeout(r, 5));
  return performance.now() - start;
}, Buffer.from(pdf).toString('base64'));
const loadMs = await dropPdf();

// Each thumbnail's image is stamped as it appears; the first row is read off the layout once
// at the end, so measuring does not force layouts while the page works.
const firstRow = () => page.evaluate(async () => {
  const start = performance.now();
  const shownAt = new Map();
  const stamp = new MutationObserver(() => {
    for (const img of document.querySelectorAll('[data-page-index] img')) {
      const thumb = img.closest('[data-page-index]');
      if (!shownAt.has(thumb)) shownAt.set(thumb, performance.now() - start);
    }
  });
  stamp.observe(document.body, { subtree: true, childList: true });
  document.querySelector('[data-testid="documents"] button').click();
  for (;;) {
    await new Promise((r) => setTimeout(r, 100));
    const all = [...document.querySelectorAll('[data-page-index]')];
    if (all.length === 0) continue;
    const top = all[0].getBoundingClientRect().top;
    const row = all.filter((el) => el.getBoundingClientRect().top === top);
    if (row.every((el) => shownAt.has(el))) {
      stamp.disconnect();
      return { ms: Math.max(...row.map((el) => shownAt.get(el))), first: shownAt.get(all[0]), row: row.length };
    }
  }
});
const firstRowMs = await firstRow();

// Scroll the grid to its end a screen at a time, as a reader flicking through would.
const scroll = await page.evaluate(async () => {
  let el = document.querySelector('[data-page-index]');
  while (getComputedStyle(el).overflowY !== 'auto') el = el.parentElement;
  const start = performance.now();
  window.longTasks.length = 0;
  let worstFrame = 0;
  let last = performance.now();
  const total = () => document.querySelectorAll('[data-page-index]').length;
  while (el.scrollTop + el.clientHeight < el.scrollHeight - 1 || document.querySelector('[data-page-index]:last-child img') === null) {
    el.scrollBy(0, el.clientHeight);
    await new Promise((r) => requestAnimationFrame(r));
    const now = performance.now();
    worstFrame = Math.max(worstFrame, now - last);
    last = now;
    await new Promise((r) => setTimeout(r, 50));
    last = performance.now();
    if (now - start > 120_000) break;
  }
  // Wait for the last row to render.
  const lastThumb = [...document.querySelectorAll('[data-page-index]')].at(-1);
  while (!lastThumb.querySelector('img')) await new Promise((r) => setTimeout(r, 20));
  const tasks = window.longTasks;
  return { ms: performance.now() - start, shown: total(), worstFrame, longTasks: tasks.length, longestTask: Math.max(0, ...tasks) };
});

const rendered = await page.locator('[data-page-index] img').count();
const fileId = await page.evaluate(() => window.harness.documents()[0].id);
const docId = await page.evaluate((id) => window.harness.rendererDocId(id), fileId);
const heapOpen = await heapMiB();
await page.getByRole('button', { name: 'close document' }).click();
await page.waitForTimeout(500);
const heapClosed = await heapMiB();
// The same file again, as a new document: the renderer's worker is already running.
await dropPdf();
const again = await firstRow();
await page.getByRole('button', { name: 'close document' }).click();
await page.waitForTimeout(500);
const heapClosedAgain = await heapMiB();
const workers = (await page.evaluate(() => performance.getEntriesByType('resource').filter((e) => e.name.includes('pdf.worker')).length));

console.log(`pages                               ${PAGES} (${(pdf.length / 1024).toFixed(0)} KiB, A4)`);
console.log(`drop to loaded record (pdf-lib)    ${loadMs.toFixed(0)} ms`);
console.log(`choose to first thumbnail shown    ${firstRowMs.first.toFixed(0)} ms`);
console.log(`choose to first row shown          ${firstRowMs.ms.toFixed(0)} ms (${firstRowMs.row} thumbnails in the row)`);
console.log(`scroll to end, all rows rendered   ${scroll.ms.toFixed(0)} ms; thumbnails shown ${scroll.shown}, rendered ${rendered}`);
console.log(`while scrolling                    worst frame ${scroll.worstFrame.toFixed(0)} ms, long tasks ${scroll.longTasks}, longest ${scroll.longestTask.toFixed(0)} ms`);
console.log(`renderer loading task of the file  ${docId} (d0 = the file was opened once)`);
console.log(`worker script fetched              ${workers} time(s)`);
console.log(`second document: first row shown   ${again.ms.toFixed(0)} ms (first thumbnail ${again.first.toFixed(0)} ms)`);
console.log(`JS heap before / open / closed     ${heapBefore.toFixed(1)} / ${heapOpen.toFixed(1)} / ${heapClosed.toFixed(1)} MiB (after the second: ${heapClosedAgain.toFixed(1)} MiB)`);
await browser.close();
