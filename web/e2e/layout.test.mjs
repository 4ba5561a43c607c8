// The four screens at the window's own size (800 x 750) and its minimum (520 x 700), in German
// with OpenDyslexic, the widest language and font: every screen with a document loaded keeps its
// controls apart and its texts in their boxes, shows whole thumbnail rows, and lets its action
// button be reached.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { installFakeShell } from './fakeShell.mjs';
import { layoutReport } from './layoutRules.mjs';
import { pdfBytes } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

let openAnswer;

setUpToolTests({
  documents: { 'handbuch.pdf': pdfBytes(33), 'anhang.pdf': pdfBytes(5) },
  prepare: async (browser) => {
    await installFakeShell(browser.context, {
      'plugin:image|from_bytes': () => 1,
      'plugin:window|set_icon': () => null,
      'plugin:dialog|open': () => openAnswer,
      'plugin:fs|read_file': ({ path }) => readFile(path),
    });
    await browser.context.addInitScript(() => {
      localStorage.setItem('folvane-language-saved', 'de');
      localStorage.setItem('folvane-font-saved', 'dyslexic');
    });
  },
});

const screens = [
  {
    card: 'Zusammenfügen',
    documents: ['handbuch.pdf', 'anhang.pdf'],
    prepare: () => page.getByRole('button', { name: 'Seiten anpassen' }).first().click(),
    thumbnails: '[data-testid="merge-file-card"] [data-testid="thumbnail-area"]',
    action: '38 Seiten aus 2 Dateien zusammenfügen',
  },
  {
    card: 'Organisieren',
    documents: ['handbuch.pdf'],
    thumbnails: '[data-testid="thumbnail-area"]',
    action: 'Als eine PDF speichern — 33 Seiten',
  },
  { card: 'Komprimieren', documents: ['handbuch.pdf'], action: 'Komprimieren — Ausgewogen' },
  {
    card: 'Konvertieren',
    before: () => page.getByRole('radio', { name: /^PDF → Bilder/ }).click(),
    documents: ['handbuch.pdf'],
    action: '33 Seiten als JPG exportieren',
  },
];
const sizes = [
  { width: 800, height: 750, rows: 2 },
  { width: 520, height: 700, rows: 1 },
];

describe('screen layout in German with OpenDyslexic', () => {
  for (const screen of screens) {
    for (const size of sizes) {
      it(`${screen.card} at ${size.width} x ${size.height}`, async () => {
        await page.setViewportSize({ width: size.width, height: size.height });
        await page.evaluate(() => document.fonts.load('600 14px OpenDyslexic'));
        await page.getByTestId('tool-grid').getByRole('button', { name: new RegExp(`^${screen.card}`) }).click();
        await screen.before?.();
        openAnswer = screen.documents.map((name) => files.path(name));
        await page.getByTestId('drop-zone').click();
        const action = page.getByRole('button', { name: screen.action, exact: true });
        await action.waitFor();
        await screen.prepare?.();

        if (screen.thumbnails) {
          const area = page.locator(screen.thumbnails).first();
          // Rows are counted once the first pages are drawn at their own size.
          await area.locator('[data-page-index="5"] img').waitFor();
          await area.evaluate((el) => el.scrollIntoView({ block: 'nearest' }));
        }
        const report = await page.evaluate(layoutReport, screen.thumbnails ?? null);
        assert.deepEqual(report.overlaps, []);
        assert.deepEqual(report.clippedTexts, []);
        if (screen.thumbnails) {
          assert.ok(report.thumbnailRows >= size.rows, `${report.thumbnailRows} whole thumbnail rows, want ${size.rows}`);
        }

        await action.scrollIntoViewIfNeeded();
        const reachable = await action.evaluate((button) => {
          const r = button.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return r.bottom <= innerHeight && r.right <= innerWidth && button.contains(hit);
        });
        assert.ok(reachable, `${screen.action} can be scrolled to and pressed`);
        // A thumbnail of the screen before may still be fetching its released image: that says
        // nothing of this screen's layout.
        assert.deepEqual(page.problems.filter((p) => !p.startsWith('error: Failed to load resource')), []);
      });
    }
  }
});
