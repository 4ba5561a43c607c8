// One document's road through three tools in the real window: two files merged, the result handed
// to Compress and compressed by the native command, that result handed to Organise, a page
// rotated, and the document saved through the GTK save dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chooser } from './lib/chooser.mjs';
import { page } from './lib/page.mjs';
import { makeTextPdf } from './lib/pdf_fixture.mjs';
import { pdfPageCount, pdfPageTitles } from './lib/pdf_text.mjs';
import { compressWith, hover, openTool, qpdfCheck, STATUS_BAR } from './lib/screens.mjs';
import { startFolvane } from './lib/webdriver.mjs';

let app;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-journey-'));
  app = await startFolvane();
  await app.waitForPage();
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

function pageRotations(file) {
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8' });
  return [...info.matchAll(/^Page\s+\d+ rot:\s+(\d+)/gm)].map((m) => Number(m[1]));
}

test('Merge, then Compress, then Organise with a rotated page: the saved file holds it all', async () => {
  const inputs = path.join(scratch, 'in');
  mkdirSync(inputs);
  writeFileSync(path.join(inputs, 'report_a.pdf'), makeTextPdf(2, 60, 'Report A'));
  writeFileSync(path.join(inputs, 'report_b.pdf'), makeTextPdf(3, 60, 'Report B'));

  await openTool(app, 'Merge');
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.openAll(inputs, ['report_a.pdf', 'report_b.pdf']);
  await page.click(app, { role: 'button', name: 'Merge 5 pages from 2 files' });
  await page.find(app, { css: '[data-testid="save-panel"]' });
  await page.click(app, { role: 'button', name: 'Open in Compress →' });

  // Compress takes the merged document under Merge's name.
  await page.waitForText(app, '[data-testid="pdf-card"]', /^report_merged\.pdf 5 pages · /);
  const compressed = await compressWith(app, 'Lossless');
  assert.equal(compressed.name, 'report_merged_compressed.pdf');
  assert.match(compressed.line, /^\d+\.\d% smaller$/);
  await page.click(app, { role: 'button', name: 'Open in Organise →' });

  await page.find(app, { css: '[data-tool="organise"]' });
  await page.find(app, { role: 'button', name: 'Remove report_merged_compressed.pdf' });
  await page.waitForText(app, '[data-tool="organise"]', /5 pages/);
  // The rotate control shows under the pointer, at the foot of the thumbnail: once the page is
  // drawn, so it no longer moves when the placeholder gives way.
  await page.find(app, { css: '[data-page-index="1"] img' }, { timeout: 30000 });
  await hover(app, { css: '[data-page-index="1"]' });
  await page.click(app, { css: '[data-page-index="1"] button', name: 'Rotate 90°' });
  await page.waitForText(app, '[data-page-index="1"]', /90°/);
  await page.click(app, { role: 'button', name: 'Save as one PDF — 5 pages' });
  await page.find(app, { css: '[data-testid="save-panel"]' });
  assert.equal(
    await app.execute(`return document.querySelector('[data-testid="save-panel"] input').value;`),
    'report_merged_compressed_organised.pdf',
  );

  const target = path.join(scratch, 'out', 'final report.pdf');
  mkdirSync(path.dirname(target));
  await page.click(app, { role: 'button', name: 'Save' });
  await chooser.save(target);
  await page.waitForText(app, STATUS_BAR, /^Organise complete · report_merged_compressed_organised\.pdf Show in folder$/);

  qpdfCheck(target);
  assert.equal(pdfPageCount(target), 5);
  assert.deepEqual(pdfPageTitles(target), ['Report A 1', 'Report A 2', 'Report B 1', 'Report B 2', 'Report B 3']);
  assert.deepEqual(pageRotations(target), [0, 90, 0, 0, 0]);
});

test('the window closes and the program ends with 0', async () => {
  await app.closeWindow();
  assert.equal(await app.exitCode(), 0);
});
