// Export of a 50-page PDF at 150 dpi from the Convert screen in the real window, in pages per
// second, beside `pdftoppm -r 150` of the same document in the same run (PNG, and JPEG at the
// quality the export writes, 95). The screen's time runs from the export call leaving the page
// (after the folder dialog) until the page is done with the answer; the engine's alone is the
// native work of that call. Each figure is the best of the runs.
//
//   bench/window_bench.sh convert [--runs 3] [--pages 50]
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chooser } from '../tests/desktop/lib/chooser.mjs';
import { page } from '../tests/desktop/lib/page.mjs';
import { makeSizedPagesPdf } from '../tests/desktop/lib/pdf_documents.mjs';
import { loadPdf, openTool, STATUS_BAR } from '../tests/desktop/lib/screens.mjs';
import { startFolvane } from '../tests/desktop/lib/webdriver.mjs';
import { nativeMarks, pageMarks, timedProgram, watchCall } from './window_timing.mjs';

const arg = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const runs = arg('runs', 3);
const pageCount = arg('pages', 50);
const COMMAND = 'pdf_to_images_bytes';

const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-convert-screen-bench-'));
const timing = path.join(scratch, 'timing.jsonl');
const file = path.join(scratch, 'document.pdf');
// Letter and A4 pages of text over filled panels.
writeFileSync(file, makeSizedPagesPdf(Array.from({ length: pageCount }, (_, i) => (i % 2 ? [612, 792] : [595, 842]))));
const out = path.join(scratch, 'out');

function emptyOut() {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out);
}

function best(values) {
  return Math.min(...values);
}

function pdftoppm(args) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    emptyOut();
    const start = process.hrtime.bigint();
    execFileSync('pdftoppm', [...args, '-r', '150', file, path.join(out, 'p')]);
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
    if (readdirSync(out).length !== pageCount) throw new Error(`pdftoppm wrote ${readdirSync(out).length} files`);
  }
  return best(times);
}

const app = await startFolvane({ program: timedProgram(), env: { FOLVANE_CALL_TIMING_FILE: timing } });
const rows = [];
try {
  await app.waitForPage();
  await openTool(app, 'Convert');
  await page.click(app, { css: '[role="radio"]', name: /^PDF → Images/ });
  await loadPdf(app, file, pageCount);
  await watchCall(app, COMMAND, 'Export ', '[data-testid="export-result"]');
  for (const [format, ppmArgs] of [
    ['PNG', ['-png']],
    ['JPG', ['-jpeg', '-jpegopt', 'quality=95']],
  ]) {
    await page.click(app, { css: '[role="radio"]', name: new RegExp(`^${format}`) });
    const screen = [];
    const engine = [];
    for (let run = 0; run < runs; run++) {
      emptyOut();
      await page.click(app, { role: 'button', name: `Export ${pageCount} pages as ${format}` });
      await chooser.folder(out);
      const marks = await pageMarks(app);
      await page.waitForText(app, STATUS_BAR, /^Conversion complete · /);
      if (readdirSync(out).length !== pageCount) throw new Error(`the export wrote ${readdirSync(out).length} files`);
      const native = nativeMarks(timing, COMMAND);
      screen.push(marks.decoded - marks.fetch);
      engine.push(native['work ended'] - native['work started']);
    }
    rows.push({ format, screen: best(screen), engine: best(engine), pdftoppm: pdftoppm(ppmArgs) });
  }
  await app.closeWindow();
} finally {
  await app.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const rate = (ms) => `${((pageCount * 1000) / ms).toFixed(1).padStart(6)} p/s`;
console.log(`${pageCount} pages (A4 and Letter, text over filled panels) at 150 dpi, best of ${runs}`);
for (const { format, screen, engine, pdftoppm: ppm } of rows) {
  console.log(
    `${format}  Convert screen ${rate(screen)} (${(screen / 1000).toFixed(2)} s)  engine alone ${rate(engine)}  ` +
      `pdftoppm -r 150 ${rate(ppm)} (${(ppm / 1000).toFixed(2)} s)  screen/pdftoppm x${(ppm / screen).toFixed(2)}`,
  );
}
