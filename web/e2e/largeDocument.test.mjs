// A large document in Chromium, in browser mode: while Organise saves it as one PDF the page
// keeps taking input and its progress moves; the saved document is the one asked for when the
// save began.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { chooseFiles, describePages, downloadOf, openTool, pageWidthOf, shownPageOrder } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

const PAGES = 3000;

/** Pages of real text; page i is pageWidthOf(i) points wide and carries its number. */
async function textPdf(pageCount) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < pageCount; i += 1) {
    const page = doc.addPage([pageWidthOf(i), 400]);
    for (let line = 0; line < 20; line += 1) {
      page.drawText(`Page ${i + 1}, line ${line + 1}: the quick brown fox`, { x: 10, y: 380 - line * 18, size: 9, font });
    }
  }
  return doc.save();
}

setUpToolTests({ documents: { 'manual.pdf': textPdf(PAGES) } });

const shownOrder = () => shownPageOrder(page);

describe('A large document', () => {
  it('keeps the page answering while Organise saves it, with progress that moves', async () => {
    await openTool(page, 'Organise');
    await chooseFiles(page, [files.path('manual.pdf')]);
    const save = page.getByRole('button', { name: `Save as one PDF — ${PAGES} pages` });
    await save.waitFor({ timeout: 120_000 });
    await page.locator('[data-page-index] img').first().waitFor({ timeout: 60_000 });

    // Every progress text the page shows, in order.
    await page.evaluate(() => {
      window.progressTexts = [];
      new MutationObserver(() => {
        const block = document.querySelector('[data-testid="progress-block"]');
        const text = block && block.innerText.replace(/\s+/g, ' ').trim();
        if (text && window.progressTexts.at(-1) !== text) window.progressTexts.push(text);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });

    await save.click();
    await page.getByTestId('progress-block').waitFor();
    // Input during the save: the order is reversed on screen while the job still runs.
    await page.getByRole('button', { name: 'Reverse order', exact: true }).click();
    const during = await page.evaluate(() => ({
      saving: document.querySelector('[data-testid="progress-block"]') !== null,
      first: document.querySelector('[aria-label^="Page "][aria-label$="selected"]')?.getAttribute('aria-label'),
    }));
    assert.deepEqual(during, { saving: true, first: `Page ${PAGES}, selected` });

    const name = page.getByRole('textbox', { name: 'File name' });
    await name.waitFor({ timeout: 120_000 });
    const texts = await page.evaluate(() => window.progressTexts);
    assert.ok(texts.length >= 3, `progress texts shown: ${JSON.stringify(texts)}`);
    const percents = texts.map((text) => Number(/^Organising\.\.\. (\d+)%$/.exec(text)?.[1]));
    assert.ok(percents.every((p, i) => Number.isInteger(p) && (i === 0 || p > percents[i - 1])), JSON.stringify(texts));

    // The job took the order of when it began; the reversal is only on screen.
    const saved = await downloadOf(page, files.dir, () => name.press('Enter'));
    const widths = (await describePages(saved.path)).map((p) => p.width);
    assert.deepEqual(widths, Array.from({ length: PAGES }, (_, i) => pageWidthOf(i)));
    assert.deepEqual((await shownOrder()).slice(0, 2), [PAGES, PAGES - 1]);
    assert.deepEqual(page.problems, []);
  });
});
