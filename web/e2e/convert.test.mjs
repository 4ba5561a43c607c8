// The Convert screen in Chromium, in browser mode: images to one PDF as a download, image intake
// (a TIFF refused with a notice, a GIF listed), Save All's name checks, and the export that needs
// the desktop app.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { PDFDocument } from 'pdf-lib';
import { gifBytes, jpegBytesFrom, pngBytes, tiffBytes } from './imageFixtures.mjs';
import { chooseFiles, downloadOf, openTool, pdfBytes } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

setUpToolTests({
  documents: async (browser) => {
    const helper = await browser.newPage();
    const jpeg = await jpegBytesFrom(helper, 30, 20);
    await helper.close();
    return {
      'a.png': pngBytes(40, 10, (x) => [x * 6, 0, 0]),
      'b.jpeg': jpeg,
      'photo.png': pngBytes(4, 4),
      'photo.jpg': jpeg,
      'scan.tiff': tiffBytes(),
      'anim.gif': gifBytes(),
      'report.pdf': pdfBytes(3),
      'Report.PDF': pdfBytes(1),
    };
  },
  eachPage: (page) => openTool(page, 'Convert'),
});

const entryNames = () => page.getByTestId('image-entry').locator('.truncate').allTextContents();

describe('Convert, images to PDF, in browser mode', () => {
  it('lists two images and downloads them as one PDF, a page per image at its pixel size', async () => {
    await chooseFiles(page, [files.path('a.png'), files.path('b.jpeg')]);
    await page.getByText('2 images', { exact: true }).waitFor();
    assert.deepEqual(await entryNames(), ['a.png', 'b.jpeg']);
    await page.getByText('40×10 ·').waitFor();
    const button = page.getByRole('button', { name: 'Save as one PDF — 2 images' });
    const saved = await downloadOf(page, files.dir, () => button.click());
    assert.equal(saved.name, 'converted.pdf');
    const doc = await PDFDocument.load(await readFile(saved.path));
    assert.deepEqual(
      doc.getPages().map((p) => [p.getWidth(), p.getHeight()]),
      [
        [40, 10],
        [30, 20],
      ],
    );
    await page.getByText('Conversion complete · converted.pdf').waitFor();
  });

  it('skips a TIFF with a notice and lists a GIF with its size', async () => {
    await chooseFiles(page, [files.path('scan.tiff'), files.path('anim.gif')]);
    await page.getByText('Could not read "scan.tiff". Skipping.').waitFor();
    await page.getByText('1 image', { exact: true }).waitFor();
    assert.deepEqual(await entryNames(), ['anim.gif']);
    await page.getByText('2×1 ·').waitFor();
    // The GIF is redrawn and converted like any other image.
    const saved = await downloadOf(page, files.dir, () => page.getByRole('button', { name: 'Save as one PDF — 1 image' }).click());
    const doc = await PDFDocument.load(await readFile(saved.path));
    assert.deepEqual([doc.getPage(0).getWidth(), doc.getPage(0).getHeight()], [2, 1]);
  });

  it('"+ Add more" offers the image kinds and appends; removing an image revokes only its thumbnail', async () => {
    await chooseFiles(page, [files.path('a.png')]);
    const input = page.getByTestId('add-more-input');
    assert.equal(await input.getAttribute('accept'), '.png,.jpg,.jpeg,.webp,.bmp,.tiff,.tif,.gif');
    await input.setInputFiles([files.path('anim.gif'), files.path('b.jpeg')]);
    await page.getByText('3 images', { exact: true }).waitFor();
    assert.deepEqual(await entryNames(), ['a.png', 'anim.gif', 'b.jpeg']);
    const gifUrl = await page.getByTestId('image-entry').nth(1).locator('img').getAttribute('src');
    assert.match(gifUrl, /^blob:/);
    await page.getByRole('button', { name: 'Remove anim.gif' }).click();
    const stillReadable = await page.evaluate((url) => fetch(url).then(() => true, () => false), gifUrl);
    assert.equal(stillReadable, false);
    assert.deepEqual(await entryNames(), ['a.png', 'b.jpeg']);
    const loaded = await page.getByTestId('image-entry').locator('img').evaluateAll((images) => images.map((img) => img.complete && img.naturalWidth > 0));
    assert.deepEqual(loaded, [true, true]);
  });

  it('refuses two images that would be saved under the same name before anything is written', async () => {
    await chooseFiles(page, [files.path('photo.png'), files.path('photo.jpg')]);
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    await page.getByText('Rename files before saving (2 files)').waitFor();
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('More than one file would be saved as "photo.pdf". Please give each file its own name.').waitFor();
    await page.getByRole('textbox', { name: 'photo.jpg' }).fill('sub/photo');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('"sub/photo" is not a valid file name.', { exact: false }).waitFor();
    assert.equal(await page.getByTestId('rename-panel').count(), 1);
  });
});

describe('Convert, PDF to images, in browser mode', () => {
  for (const [name, button] of [
    ['report.pdf', 'Export 3 pages as JPG'],
    ['Report.PDF', 'Save as JPG'],
  ]) {
    it(`refuses the export of ${name}: it needs the desktop app`, async () => {
      await page.getByRole('radio', { name: /^PDF → Images/ }).click();
      await chooseFiles(page, [files.path(name)]);
      await page.getByTestId('pdf-card').waitFor();
      await page.getByRole('button', { name: button }).click();
      await page.getByText('PDF to Image export requires the desktop app.').waitFor();
    });
  }

  it('names the export after the field, or after the PDF when the field is emptied', async () => {
    await page.getByRole('radio', { name: /^PDF → Images/ }).click();
    await chooseFiles(page, [files.path('report.pdf')]);
    const hint = page.getByTestId('naming-hint');
    assert.equal(await hint.textContent(), 'Files will be named: report_page_001.jpg, report_page_002.jpg, etc.');
    await page.getByLabel('Base filename').fill('scan');
    await page.getByRole('radio', { name: /^PNG/ }).click();
    assert.equal(await hint.textContent(), 'Files will be named: scan_page_001.png, scan_page_002.png, etc.');
    await page.getByLabel('Base filename').fill('');
    assert.equal(await hint.textContent(), 'Files will be named: report_page_001.png, report_page_002.png, etc.');
  });
});
