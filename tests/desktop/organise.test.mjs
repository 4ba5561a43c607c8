// Organise in the real window: a document chosen in the native open dialog, split into one PDF
// per page and written by Save All into a folder chosen in the native folder dialog.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { tapCalls, tappedCalls } from './lib/bridge_calls.mjs';
import { chooser, TITLES } from './lib/chooser.mjs';
import { page } from './lib/page.mjs';
import { makeTextPdf } from './lib/pdf_fixture.mjs';
import { pdfPageCount, pdfPageTitles } from './lib/pdf_text.mjs';
import { sleep, startFolvane } from './lib/webdriver.mjs';

const STATUS_BAR = '[role="status"][data-state]';

let scratch;
let source;
let outputs;
let app;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-organise-'));
  source = path.join(scratch, 'in', 'report.pdf');
  outputs = path.join(scratch, 'pages out');
  mkdirSync(path.dirname(source));
  mkdirSync(outputs);
  writeFileSync(source, makeTextPdf(3, 20, 'Report'));
  app = await startFolvane();
  await app.waitForPage();
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

async function folderAnswers(count) {
  const end = Date.now() + 15000;
  for (;;) {
    const answers = (await tappedCalls(app)).filter((c) => c.key === 'plugin:dialog|open' && c.args.options.directory && 'ok' in c);
    if (answers.length >= count) return answers;
    if (Date.now() > end) throw new Error(`the page got ${answers.length} folder dialog answers, not ${count}`);
    await sleep(50);
  }
}

test('Save All writes one single-page PDF per page, under the shown names, into the chosen folder', async () => {
  await page.click(app, { role: 'button', name: /^Organise Split/ });
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.open(source);
  await page.find(app, { role: 'button', name: 'Remove report.pdf' });

  // Output order 3, 2, 1, so each written file can be matched to its source page.
  await page.click(app, { role: 'button', name: 'Reverse order' });
  await page.click(app, { role: 'button', name: 'Save as individual PDFs' });
  await page.find(app, { css: '[data-testid="rename-panel"]' });
  const shown = await app.execute(
    `return [...document.querySelectorAll('[data-testid="rename-panel"] input')].map((input) => input.value);`,
  );
  assert.deepEqual(shown, ['report_page_001.pdf', 'report_page_002.pdf', 'report_page_003.pdf']);
  await page.type(app, { css: 'input[aria-label="File 1 name"]' }, 'cover');

  // A cancelled folder dialog writes nothing and keeps the panel.
  await tapCalls(app);
  await page.click(app, { role: 'button', name: 'Save All' });
  await chooser.cancel(TITLES.folder);
  assert.equal((await folderAnswers(1))[0].answer, null);
  assert.deepEqual(readdirSync(outputs), []);
  await page.find(app, { css: '[data-testid="rename-panel"]' });

  await page.click(app, { role: 'button', name: 'Save All' });
  await chooser.folder(outputs);
  await page.waitForText(app, STATUS_BAR, /^Organise complete · 3 PDFs saved Show in folder$/);
  assert.equal((await folderAnswers(2))[1].answer, outputs);

  const expected = { 'cover.pdf': 'Report 3', 'report_page_002.pdf': 'Report 2', 'report_page_003.pdf': 'Report 1' };
  assert.deepEqual(readdirSync(outputs).sort(), Object.keys(expected).sort());
  for (const [name, title] of Object.entries(expected)) {
    const file = path.join(outputs, name);
    execFileSync('qpdf', ['--check', file]);
    assert.equal(pdfPageCount(file), 1, name);
    assert.deepEqual(pdfPageTitles(file), [title], name);
  }
});
