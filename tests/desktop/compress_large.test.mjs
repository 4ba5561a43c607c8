// A 100 MB document through the Compress screen in the real window: chosen in the open dialog,
// compressed by the native command, saved through the save dialog. The page must stay whole with
// the document several times over in memory as it crosses the bridge.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { makeLargePdf } from './lib/pdf_documents.mjs';
import { pdfPageCount } from './lib/pdf_text.mjs';
import { compressWith, loadPdf, openTool, saveCompressed, shownSize } from './lib/screens.mjs';
import { startFolvane } from './lib/webdriver.mjs';

let app;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-compress-large-'));
  app = await startFolvane();
  await app.waitForPage();
  await openTool(app, 'Compress');
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('a 100 MB PDF compresses and saves from the screen', async () => {
  const input = path.join(scratch, 'large scan.pdf');
  writeFileSync(input, makeLargePdf(100e6));
  const inputSize = statSync(input).size;
  const pages = pdfPageCount(input);
  await loadPdf(app, input, pages, { timeout: 90000 });
  const result = await compressWith(app, 'Lossless', { timeout: 180000 });

  const output = path.join(scratch, 'large scan small.pdf');
  await saveCompressed(app, output, 'large scan_compressed.pdf', { timeout: 90000 });
  const size = statSync(output).size;
  assert.equal(result.sizes, `${shownSize(inputSize)} → ${shownSize(size)}`);
  assert.equal(pdfPageCount(output), pages);
  // The page is still alive and answers.
  assert.equal(await app.execute('return document.querySelector("[data-tool=compress]") !== null;'), true);
});

test('the window closes and the program ends with 0', async () => {
  await app.closeWindow();
  assert.equal(await app.exitCode(), 0);
});
