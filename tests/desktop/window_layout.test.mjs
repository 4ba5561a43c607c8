// Organise in the real window at the size it opens with, a 33-page document loaded, in German with
// OpenDyslexic (the widest language and font): no control drawn over another, no text outside its
// box, at least two whole rows of thumbnails, and the save button reachable.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { layoutReport } from '../../web/e2e/layoutRules.mjs';
import { chooser } from './lib/chooser.mjs';
import { page } from './lib/page.mjs';
import { makeTextPdf } from './lib/pdf_fixture.mjs';
import { startFolvane } from './lib/webdriver.mjs';

let scratch;
let source;
let app;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-layout-'));
  source = path.join(scratch, 'handbuch.pdf');
  writeFileSync(source, makeTextPdf(33, 20, 'Seite'));
  app = await startFolvane();
  await app.waitForPage();
  await app.execute(`
    localStorage.setItem('folvane-language-saved', 'de');
    localStorage.setItem('folvane-font-saved', 'dyslexic');
    location.reload();
  `);
  await app.waitFor('document.readyState === "complete" && !!document.querySelector(\'[data-testid="tool-grid"]\')');
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

test('Organise with a document keeps its boxes at the window size it opens with', async () => {
  assert.deepEqual(await app.execute('return [innerWidth, innerHeight];'), [800, 750]);
  await page.click(app, { role: 'button', name: /^Organisieren / });
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.open(source);
  await page.find(app, { role: 'button', name: 'Als eine PDF speichern — 33 Seiten' });
  // Rows are counted once the first pages are drawn at their own size.
  await app.waitFor(`!!document.querySelector('[data-testid="thumbnail-area"] [data-page-index="5"] img')`);
  await app.waitFor('document.fonts.status === "loaded"');
  await app.execute(`document.querySelector('[data-testid="thumbnail-area"]').scrollIntoView({ block: 'nearest' });`);

  const report = await app.execute(`return (${layoutReport})(arguments[0]);`, '[data-testid="thumbnail-area"]');
  assert.deepEqual(report.overlaps, []);
  assert.deepEqual(report.clippedTexts, []);
  assert.ok(report.thumbnailRows >= 2, `${report.thumbnailRows} whole thumbnail rows, want 2`);

  // page.find scrolls the button into view; it must then be the element under its own centre.
  await page.find(app, { role: 'button', name: 'Als eine PDF speichern — 33 Seiten' });
  const reachable = await app.execute(`
    const button = [...document.querySelectorAll('button')].find((b) => b.textContent.startsWith('Als eine PDF speichern'));
    const r = button.getBoundingClientRect();
    return r.bottom <= innerHeight && button.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2));
  `);
  assert.ok(reachable, 'the save button can be scrolled to and pressed');
});
