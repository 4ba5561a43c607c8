// The Compress screen in Chromium, in browser mode: the in-page compressor on a real image-heavy
// PDF for each preset, its fallback when the renderer cannot start, and the result card.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { PDFDocument } from 'pdf-lib';
import { imageHeavyPdf } from './imageFixtures.mjs';
import { chooseFiles, downloadOf, openTool } from './toolFixtures.mjs';
import { browser, files, page, setUpToolTests } from './toolSession.mjs';

let inputSize;
let foreignRequests;

setUpToolTests({
  documents: async () => {
    const heavy = await imageHeavyPdf(3);
    inputSize = heavy.length;
    return { 'photos.pdf': heavy };
  },
  eachPage: async (page) => {
    foreignRequests = [];
    // Everything the page loads must come from its own origin: no CDN, no network.
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(browser.url) && !url.startsWith('data:') && !url.startsWith('blob:')) foreignRequests.push(url);
    });
    await openTool(page, 'Compress');
    await chooseFiles(page, [files.path('photos.pdf')]);
    await page.getByTestId('pdf-card').waitFor();
  },
});

async function compressWith(label) {
  await page.getByRole('radio', { name: new RegExp(`^${label}`) }).click();
  await page.getByRole('button', { name: `Compress — ${label}` }).click();
  await page.getByTestId('save-panel').waitFor({ timeout: 120_000 });
}

async function saveResult() {
  const low = (await page.getByTestId('compress-result').getAttribute('data-low-saving')) === 'true';
  await page.getByTestId('save-panel').getByRole('button', { name: low ? 'Save anyway' : 'Save', exact: true }).waitFor();
  const saved = await downloadOf(page, files.dir, () => page.getByTestId('save-panel').getByRole('button', { name: /^Save/ }).click());
  const bytes = await readFile(saved.path);
  const doc = await PDFDocument.load(bytes);
  return { ...saved, size: bytes.length, pages: doc.getPageCount() };
}

async function barWidthPercent() {
  return page.getByTestId('compress-bar').evaluate((bar) => (bar.getBoundingClientRect().width / bar.parentElement.getBoundingClientRect().width) * 100);
}

describe('Compress in browser mode', () => {
  for (const label of ['Balanced', 'Maximum']) {
    it(`${label} draws the pages anew and saves a smaller, valid PDF`, async () => {
      await compressWith(label);
      const line = await page.getByTestId('compress-result-line').textContent();
      assert.match(line, /^\d+\.\d% smaller$/);
      assert.equal(await page.getByText('could not be applied').count(), 0);
      const saved = await saveResult();
      assert.equal(saved.name, 'photos_compressed.pdf');
      assert.equal(saved.pages, 3);
      assert.ok(saved.size < inputSize * 0.8, `${saved.size} against ${inputSize}`);
      const percent = Number(line.split('%')[0]);
      assert.ok(Math.abs((1 - saved.size / inputSize) * 100 - percent) < 0.06);
      // After the save the card stays and the status names the file.
      await page.getByText('Compression complete · photos_compressed.pdf').waitFor();
      assert.equal(await page.getByTestId('compress-result').count(), 1);
      assert.deepEqual(foreignRequests, []);
    });
  }

  it('Lossless keeps the pages and shows a bar that stays inside its track', async () => {
    await compressWith('Lossless');
    const saved = await saveResult();
    assert.equal(saved.pages, 3);
    const width = await barWidthPercent();
    assert.ok(width >= 3 && width <= 100.01, `bar ${width}%`);
    // Below 5 % the card is drawn neutral and the panel offered "Save anyway".
    const low = (1 - saved.size / inputSize) * 100 < 5;
    assert.equal(await page.getByTestId('compress-result').getAttribute('data-low-saving'), String(low));
    assert.deepEqual(foreignRequests, []);
  });

  it('falls back to Lossless with a note when the renderer cannot start, fetching nothing else', async () => {
    await page.route('**/pdf.worker*', (route) => route.abort());
    await compressWith('Balanced');
    await page.getByText('Balanced could not be applied. Lossless compression was used.').waitFor();
    const saved = await saveResult();
    assert.equal(saved.pages, 3);
    assert.deepEqual(foreignRequests, []);
  });

  it('shows the maximum warning and the fallback name of an emptied field', async () => {
    await page.getByRole('radio', { name: /^Maximum/ }).click();
    await page.getByText('Maximum compression can rasterize pages as images').waitFor();
    await page.getByRole('button', { name: 'Compress — Maximum' }).click();
    await page.getByTestId('save-panel').waitFor({ timeout: 120_000 });
    assert.equal(await page.getByText('Maximum compression can rasterize pages as images').count(), 1);
    await page.getByRole('textbox', { name: 'File name' }).fill('  ');
    const saved = await saveResult();
    assert.equal(saved.name, 'compressed.pdf');
  });

  it('Escape and the cancel button close the panel and clear the card', async () => {
    await compressWith('Lossless');
    await page.getByRole('textbox', { name: 'File name' }).press('Escape');
    assert.equal(await page.getByTestId('save-panel').count(), 0);
    assert.equal(await page.getByTestId('compress-result').count(), 0);
    await compressWith('Lossless');
    await page.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await page.getByTestId('compress-result').count(), 0);
  });
});
