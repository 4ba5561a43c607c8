// A very large document in the real window: a generated PDF of 2,415 text pages chosen in the
// Organise screen's open dialog, then saved as one PDF; the same pages merged (with a one-page
// document, since Merge needs two files) on the Merge screen. Reports:
//   - intake: from the open dialog closing to the document's card on screen;
//   - first thumbnail: from the card to the first rendered thumbnail image;
//   - the Organise save and the Merge run: from the click to the save panel, and the progress
//     texts shown on the way (with when each first showed);
//   - the longest time the page did not answer: the largest gap between the ticks of a 10 ms
//     timer in the page, and the slowest WebDriver round trip (a script that only returns)
//     while each step runs.
//
//   bench/window_bench.sh organise [--pages 2415] [--runs 1]
import { mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chooser } from '../tests/desktop/lib/chooser.mjs';
import { page } from '../tests/desktop/lib/page.mjs';
import { openTool } from '../tests/desktop/lib/screens.mjs';
import { sleep, startFolvane } from '../tests/desktop/lib/webdriver.mjs';
import { root } from './window_timing.mjs';

const arg = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const pageCount = Number(arg('pages', 2415));
const runs = Number(arg('runs', 1));
const build = path.resolve(process.env.FOLVANE_BUILD_DIR ?? path.join(root, 'build'));

const requireWeb = createRequire(path.join(root, 'web', 'package.json'));
const { PDFDocument, StandardFonts } = await import(pathToFileURL(requireWeb.resolve('pdf-lib')).href);

async function textPdf(pages, title) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let p = 0; p < pages; p++) {
    const pdfPage = doc.addPage([595, 842]);
    pdfPage.drawText(`${title} ${p + 1}`, { x: 40, y: 780, size: 28, font });
    for (let line = 0; line < 30; line++) {
      pdfPage.drawText(`Page ${p + 1}, line ${line + 1}: the quick brown fox jumps over the lazy dog.`, {
        x: 40, y: 740 - line * 20, size: 10, font,
      });
    }
  }
  return doc.save();
}

// Installed once: a 10 ms heartbeat, stamps of what appears, and a record of the progress texts.
const WATCH = `
const now = () => performance.timeOrigin + performance.now();
const w = (window.__watch = { maxGap: 0, marks: {}, texts: [] });
let last = now();
setInterval(() => { const t = now(); if (t - last > w.maxGap) { w.maxGap = t - last; w.maxGapEnd = t; } last = t; }, 10);
document.addEventListener('click', (event) => {
  const button = event.target.closest('button');
  if (button && w.clickPrefix && button.innerText.trim().startsWith(w.clickPrefix)) w.marks.click = now();
}, true);
const check = () => {
  const m = w.marks;
  if (w.cardSelector && !m.card && document.querySelector(w.cardSelector)) m.card = now();
  if (m.card && !m.thumb && document.querySelector('[data-page-index] img')) m.thumb = now();
  if (m.click && !m.panel && document.querySelector('[data-testid="save-panel"]')) m.panel = now();
  const block = document.querySelector('[data-testid="progress-block"]');
  if (block) {
    const text = block.innerText.replace(/\\s+/g, ' ').trim();
    if (w.texts.at(-1)?.text !== text) w.texts.push({ text, at: now() });
  }
};
new MutationObserver(check).observe(document.body, { childList: true, subtree: true, characterData: true });
return true;`;

const resetWatch = (app, fields) =>
  app.execute(
    `const w = window.__watch; Object.assign(w, arguments[0], { maxGap: 0, marks: {}, texts: [] }); return true;`,
    fields,
  );

// Polls until `done(marks)`; meanwhile times every round trip, the page's answer to a query.
async function until(app, done, timeout = 900000) {
  const end = Date.now() + timeout;
  let slowest = 0;
  for (;;) {
    const sent = Date.now();
    const watch = await app.execute('return window.__watch;');
    slowest = Math.max(slowest, Date.now() - sent);
    if (done(watch.marks)) return { watch, slowest };
    if (Date.now() > end) throw new Error(`no end within ${timeout} ms: ${JSON.stringify(watch.marks)}`);
    await sleep(50);
  }
}

const s = (ms) => `${(ms / 1000).toFixed(2)} s`;

function printSteps(title, steps) {
  console.log(`\n${title}`);
  for (const [name, value] of steps) console.log(`  ${name.padEnd(44)} ${value}`);
}

function progressLine(texts, start) {
  const shown = texts.map((t) => `${t.text} @${((t.at - start) / 1000).toFixed(1)}s`);
  const longestStill = texts.reduce((worst, t, i) => {
    const next = texts[i + 1]?.at;
    return next ? Math.max(worst, next - t.at) : worst;
  }, 0);
  return { count: texts.length, longestStill, shown };
}

async function intake(app, file, cardSelector, { thumbnails }) {
  await resetWatch(app, { cardSelector, clickPrefix: null });
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.open(file);
  const closed = Date.now();
  const { watch, slowest } = await until(app, (m) => m.card && (m.thumb || !thumbnails));
  if (process.env.BENCH_VERBOSE) console.log(`  (longest stall ended ${s(watch.maxGapEnd - closed)} after the dialog closed; card at ${s(watch.marks.card - closed)})`);
  return { card: watch.marks.card - closed, thumb: watch.marks.thumb - watch.marks.card, maxGap: watch.maxGap, slowest };
}

async function timedSave(app, clickPrefix, buttonName) {
  await resetWatch(app, { clickPrefix, cardSelector: null });
  await page.click(app, { role: 'button', name: buttonName });
  const { watch, slowest } = await until(app, (m) => m.click && m.panel);
  const progress = progressLine(watch.texts, watch.marks.click);
  // Escape in the name field closes the panel and drops the result, ready for the next run.
  await page.keys(app, { css: '[data-testid="save-panel"] input' }, '\uE00C');
  return { ms: watch.marks.panel - watch.marks.click, maxGap: watch.maxGap, slowest, progress };
}

const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-organise-screen-bench-'));
const big = path.join(scratch, 'big', 'manual.pdf');
const small = path.join(scratch, 'small', 'cover.pdf');
mkdirSync(path.dirname(big));
mkdirSync(path.dirname(small));
writeFileSync(big, await textPdf(pageCount, 'Manual page'));
writeFileSync(small, await textPdf(1, 'Cover'));
console.log(`${path.basename(big)}: ${pageCount} pages, ${(statSync(big).size / 1e6).toFixed(1)} MB; program ${path.join(build, 'folvane')}`);

const app = await startFolvane({ program: path.join(build, 'folvane') });
try {
  await app.waitForPage();
  await app.execute(WATCH);
  const card = `button[aria-label="Remove ${path.basename(big)}"]`;

  await openTool(app, 'Organise');
  const organiseIntake = await intake(app, big, card, { thumbnails: true });
  const organiseRuns = [];
  for (let run = 0; run < runs; run++) {
    organiseRuns.push(await timedSave(app, 'Save as one PDF', new RegExp(`^Save as one PDF — ${pageCount} pages$`)));
  }
  await page.click(app, { role: 'button', name: `Remove ${path.basename(big)}` });

  await openTool(app, 'Merge');
  const mergeIntake = await intake(app, big, card, { thumbnails: false });
  await resetWatch(app, { cardSelector: null, clickPrefix: null });
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.open(small);
  await page.find(app, { role: 'button', name: `Merge ${pageCount + 1} pages from 2 files` }, { timeout: 120000 });
  const mergeRuns = [];
  for (let run = 0; run < runs; run++) {
    mergeRuns.push(await timedSave(app, 'Merge', `Merge ${pageCount + 1} pages from 2 files`));
  }

  const best = (list) => list.reduce((a, b) => (b.ms < a.ms ? b : a));
  const o = best(organiseRuns);
  const m = best(mergeRuns);
  printSteps(`Intake of ${pageCount} pages through the open dialog`, [
    ['Organise: dialog closed to card shown', s(organiseIntake.card)],
    ['Organise: card to first thumbnail', s(organiseIntake.thumb)],
    ['Merge: dialog closed to card shown', s(mergeIntake.card)],
    ['longest page stall (10 ms timer gap)', s(Math.max(organiseIntake.maxGap, mergeIntake.maxGap))],
    ['slowest WebDriver round trip', s(Math.max(organiseIntake.slowest, mergeIntake.slowest))],
  ]);
  for (const [title, r] of [[`Organise "Save as one PDF", ${pageCount} pages (best of ${runs})`, o], [`Merge, ${pageCount} + 1 pages (best of ${runs})`, m]]) {
    printSteps(title, [
      ['click to save panel', s(r.ms)],
      ['longest page stall (10 ms timer gap)', s(r.maxGap)],
      ['slowest WebDriver round trip', s(r.slowest)],
      ['different progress texts shown', String(r.progress.count)],
      ['longest time one progress text stood', s(r.progress.longestStill)],
    ]);
    console.log(`  progress: ${r.progress.shown.join(' | ')}`);
  }
  console.log(`\nOrganise save / Merge: ${(o.ms / m.ms).toFixed(2)}x`);
  await app.closeWindow();
} finally {
  await app.stop();
  rmSync(scratch, { recursive: true, force: true });
}
