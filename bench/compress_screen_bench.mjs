// Compression from the Compress screen in the real window: for a 20 MB and a 100 MB PDF of
// scanned pages, with "Lossless" and "Balanced", the wall time from the click on the run button
// until the page is done with the answer, split into page encode, transfer (both ways), native
// decode, work, native encode and page decode. The document is chosen in the real open dialog.
//
//   bench/window_bench.sh compress [--runs 3] [--sizes 20,100] [--presets Lossless,Balanced]
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { page } from '../tests/desktop/lib/page.mjs';
import { makeLargePdf } from '../tests/desktop/lib/pdf_documents.mjs';
import { pdfPageCount } from '../tests/desktop/lib/pdf_text.mjs';
import { loadPdf, openTool, removePdf } from '../tests/desktop/lib/screens.mjs';
import { startFolvane } from '../tests/desktop/lib/webdriver.mjs';
import { legs, nativeMarks, pageMarks, printLegs, timedProgram, watchCall } from './window_timing.mjs';

const arg = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(arg('runs', 1));
const sizes = arg('sizes', '20,100').split(',').map(Number);
const presets = arg('presets', 'Lossless,Balanced').split(',');
const COMMAND = 'compress_pdf_bytes';

const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-compress-screen-bench-'));
const timing = path.join(scratch, 'timing.jsonl');
const app = await startFolvane({ program: timedProgram(), env: { FOLVANE_CALL_TIMING_FILE: timing } });
try {
  await app.waitForPage();
  await openTool(app, 'Compress');
  await watchCall(app, COMMAND, 'Compress —', '[data-testid="compress-result"]');
  for (const mb of sizes) {
    const file = path.join(scratch, `scan ${mb} MB.pdf`);
    writeFileSync(file, makeLargePdf(mb * 1e6));
    const pages = pdfPageCount(file);
    const started = Date.now();
    await loadPdf(app, file, pages, { timeout: 600000 });
    console.log(`\n${path.basename(file)}: ${(statSync(file).size / 1e6).toFixed(1)} MB, ${pages} pages; loaded through the open dialog in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    for (const preset of presets) {
      const results = [];
      for (let run = 0; run < runs; run++) {
        await page.click(app, { css: '[role="radio"]', name: new RegExp(`^${preset}`) });
        await page.click(app, { role: 'button', name: `Compress — ${preset}` });
        const marks = await pageMarks(app);
        const native = nativeMarks(timing, COMMAND);
        results.push({ page: marks, legs: legs(marks, native) });
        // Cancel drops the result, so the next run starts as the first did.
        await page.click(app, { role: 'button', name: 'Cancel' });
      }
      printLegs(`${mb} MB, ${preset}`, results);
    }
    await removePdf(app, file);
    rmSync(file);
  }
  await app.closeWindow();
} finally {
  await app.stop();
  rmSync(scratch, { recursive: true, force: true });
}
