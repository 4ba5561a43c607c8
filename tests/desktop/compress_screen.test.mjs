// The Compress screen in the real window: documents chosen in the GTK open dialog, compressed by
// the native command, saved through the GTK save dialog, and the files on disk checked.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { makeImagePdf, makeUnfinishedPdf } from './lib/pdf_documents.mjs';
import { page } from './lib/page.mjs';
import { pdfPageCount } from './lib/pdf_text.mjs';
import { compressWith, loadPdf, openTool, qpdfCheck, removePdf, saveCompressed, shownSize, statusBar } from './lib/screens.mjs';
import { startFolvane } from './lib/webdriver.mjs';

let app;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-compress-'));
  app = await startFolvane();
  await app.waitForPage();
  await openTool(app, 'Compress');
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('each preset compresses an image-heavy PDF into a valid file of the size the screen shows', async () => {
  const input = path.join(scratch, 'photos.pdf');
  writeFileSync(input, makeImagePdf(3, { imageWidth: 640, imageHeight: 480 }));
  const inputSize = statSync(input).size;
  await loadPdf(app, input, 3);

  const saved = {};
  for (const label of ['Lossless', 'Balanced', 'Maximum']) {
    const result = await compressWith(app, label);
    const output = path.join(scratch, `photos ${label}.pdf`);
    assert.equal(result.name, 'photos_compressed.pdf', label);
    await saveCompressed(app, output, 'photos_compressed.pdf');

    const size = statSync(output).size;
    qpdfCheck(output);
    assert.equal(pdfPageCount(output), 3, label);
    assert.equal(result.sizes, `${shownSize(inputSize)} → ${shownSize(size)}`, label);
    const percent = ((inputSize - size) / inputSize) * 100;
    assert.ok(percent >= 1, `${label} saved ${percent}%`);
    assert.equal(result.line, `${percent.toFixed(1)}% smaller`, label);
    // The result card stays after the save.
    assert.equal(await app.execute('return document.querySelector(\'[data-testid="compress-result"] > div\').innerText;'), result.sizes);
    saved[label] = size;
  }
  // The image presets re-encoded the photos; the stronger one more so.
  assert.ok(saved.Maximum < saved.Balanced && saved.Balanced < saved.Lossless && saved.Lossless < inputSize, JSON.stringify(saved));
  await removePdf(app, input);
});

test('a damaged PDF that loads but cannot be compressed shows the fixed failure text', async () => {
  const input = path.join(scratch, 'unfinished.pdf');
  writeFileSync(input, makeUnfinishedPdf(2));
  await loadPdf(app, input, 2);
  await page.click(app, { css: '[role="radio"]', name: /^Balanced/ });
  await page.click(app, { role: 'button', name: 'Compress — Balanced' });
  // The command's own message never shows.
  assert.equal(await page.waitForText(app, '[role="alert"]', /./), 'Compression failed. Please try again.');
  assert.equal(await app.execute('return document.querySelector(\'[data-testid="save-panel"], [data-testid="compress-result"]\');'), null);
  assert.deepEqual(await statusBar(app), { state: 'ready', text: 'Ready · 1 file loaded' });
  // The document and the preset stay, and the run can be tried again.
  await page.find(app, { role: 'button', name: 'Compress — Balanced' });
  await removePdf(app, input);
});

test('the window closes and the program ends with 0', async () => {
  await app.closeWindow();
  assert.equal(await app.exitCode(), 0);
});
