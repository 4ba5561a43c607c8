// The Organise screen in Chromium, in browser mode: order, rotation, selection, undo and the
// three shortcuts, one-PDF saving, splitting into downloads, and the Save All name checks.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  chooseFiles,
  describePages,
  downloadOf,
  openTool,
  pageWidthOf,
  pdfBytes,
  shownPageOrder,
} from './toolFixtures.mjs';
import { pickUpWithKeyboard } from './harness.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

setUpToolTests({
  documents: { 'report.pdf': pdfBytes(4), 'long.pdf': pdfBytes(3000) },
  eachPage: async (page) => {
    await openTool(page, 'Organise');
    await chooseFiles(page, [files.path('report.pdf')]);
    await saveOneButton(4).waitFor();
  },
});

function saveOneButton(count) {
  return page.getByRole('button', { name: `Save as one PDF — ${count} page${count === 1 ? '' : 's'}` });
}
const shownOrder = () => shownPageOrder(page);
const toolbar = (name) => page.getByRole('button', { name, exact: true });
/** A key pressed with the focus outside any field. */
const pressOnPage = async (keys) => {
  await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
  await page.keyboard.press(keys);
};

describe('Organise', () => {
  it('reorders, rotates and deselects, undoes order and rotation but not selection, and saves', async () => {
    await toolbar('Reverse order').click();
    assert.deepEqual(await shownOrder(), [4, 3, 2, 1]);
    await toolbar('Rotate selected').click();
    await pressOnPage('Control+z');
    await page.getByText('90°').first().waitFor({ state: 'detached' });
    assert.deepEqual(await shownOrder(), [4, 3, 2, 1]);

    // Page 4 is turned twice by its own button; Delete drops the previewed page (the first).
    const fourth = page.getByLabel('Page 4, selected', { exact: true });
    for (let i = 0; i < 2; i += 1) {
      await fourth.hover();
      await fourth.getByTitle('Rotate 90°').click();
    }
    await pressOnPage('Delete');
    await saveOneButton(3).waitFor();
    await pressOnPage('Control+z');
    await saveOneButton(3).waitFor();

    await saveOneButton(3).click();
    const name = page.getByRole('textbox', { name: 'File name' });
    assert.equal(await name.inputValue(), 'report_organised.pdf');
    const saved = await downloadOf(page, files.dir, () => name.press('Enter'));
    assert.equal(saved.name, 'report_organised.pdf');
    // The undo took back the second turn of page 4 only; page 1 stayed deselected.
    assert.deepEqual(await describePages(saved.path), [
      { width: pageWidthOf(3), rotation: 90 },
      { width: pageWidthOf(2), rotation: 0 },
      { width: pageWidthOf(1), rotation: 0 },
    ]);
    await page.getByText('Organise complete').waitFor();
    await pressOnPage('Control+a');
    await saveOneButton(4).waitFor();
    assert.deepEqual(page.problems, []);
  });

  it('splits into one download per page under the edited names', async () => {
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    await page.getByText('Rename files before saving (4 files)').waitFor();
    const fields = page.getByTestId('rename-panel').getByRole('textbox');
    assert.deepEqual(await fields.evaluateAll((inputs) => inputs.map((i) => i.value)), [
      'report_page_001.pdf', 'report_page_002.pdf', 'report_page_003.pdf', 'report_page_004.pdf',
    ]);
    await fields.nth(0).fill('cover');
    await fields.nth(2).fill('');

    const downloads = [];
    page.on('download', (d) => downloads.push(d));
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('4 PDFs saved').waitFor();
    await page.getByTestId('rename-panel').waitFor({ state: 'detached' });
    assert.deepEqual(downloads.map((d) => d.suggestedFilename()), [
      'cover.pdf', 'report_page_002.pdf', 'page_3.pdf', 'report_page_004.pdf',
    ]);
    const path = `${files.dir}/split-3.pdf`;
    await downloads[2].saveAs(path);
    assert.deepEqual(await describePages(path), [{ width: pageWidthOf(2), rotation: 0 }]);
  });

  it('refuses duplicate names and names with separators before saving anything', async () => {
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    const fields = page.getByTestId('rename-panel').getByRole('textbox');
    const downloads = [];
    page.on('download', (d) => downloads.push(d));

    await fields.nth(1).fill('report_page_001');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByRole('alert').getByText('More than one file would be saved as "report_page_001.pdf"').waitFor();

    await fields.nth(1).fill('../outside');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByRole('alert').getByText('"../outside" is not a valid file name').waitFor();
    await page.waitForTimeout(300);
    assert.equal(downloads.length, 0);
    await page.getByTestId('rename-panel').waitFor();

    await fields.nth(1).fill('second');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('4 PDFs saved').waitFor();
    assert.equal(await page.getByRole('alert').count(), 0);
    assert.equal(downloads.length, 4);
  });

  it('keeps Ctrl+A for the rename field and undoes the page order with Ctrl+Z there', async () => {
    await toolbar('Reverse order').click();
    await toolbar('Deselect all').click();
    await toolbar('Select all').click();
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    await toolbar('Deselect all').click();
    await page.getByText('0 of 4 pages selected').waitFor();

    const field = page.getByTestId('rename-panel').getByRole('textbox').first();
    await field.click();
    await page.keyboard.press('Control+a');
    assert.deepEqual(await field.evaluate((i) => [i.selectionStart, i.selectionEnd, i.value.length]), [0, 19, 19]);
    await page.getByText('0 of 4 pages selected').waitFor();

    await field.press('End');
    await page.keyboard.type('x');
    await page.keyboard.press('Control+z');
    assert.equal(await field.inputValue(), 'report_page_001.pdfx');
    await page.waitForFunction(() =>
      document.querySelector('[aria-label^="Page "][aria-label$="selected"]')?.getAttribute('aria-label').startsWith('Page 1,'));
    assert.deepEqual(await shownOrder(), [1, 2, 3, 4]);
  });

  it('drops a result whose document was removed while it was made', async () => {
    await page.getByRole('button', { name: 'Remove report.pdf' }).click();
    await chooseFiles(page, [files.path('long.pdf')]);
    await saveOneButton(3000).click();
    await page.getByTestId('progress-block').waitFor();
    await page.getByRole('button', { name: 'Remove long.pdf' }).click();
    await page.getByTestId('progress-block').waitFor({ state: 'detached', timeout: 60_000 });
    assert.equal(await page.getByTestId('save-panel').count(), 0);

    await chooseFiles(page, [files.path('report.pdf')]);
    await saveOneButton(4).waitFor();
    await page.waitForTimeout(300);
    assert.equal(await page.getByTestId('save-panel').count(), 0);
    assert.equal(await page.getByRole('alert').count(), 0);
  });

  it('tells a screen reader which page moved where, by page number, in the user\'s language', async () => {
    const liveText = () => page.locator('[id^="DndLiveRegion"]').textContent();
    const heard = (text) =>
      page.waitForFunction((t) => document.querySelector('[id^="DndLiveRegion"]')?.textContent === t, text);
    await pickUpWithKeyboard(page, page.locator('[data-sortable-page="0"]'));
    await heard('Picked up Page 1.');
    await page.keyboard.press('ArrowRight');
    await heard('Page 1 is over Page 2.');
    await page.keyboard.press('Space');
    await heard('Page 1 was dropped over Page 2.');
    assert.deepEqual(await shownOrder(), [2, 1, 3, 4]);

    await page.getByRole('button', { name: 'Choose language' }).click();
    await page.getByRole('button', { name: /Deutsch/ }).click();
    await page.locator('[data-sortable-page="3"]').focus();
    await page.keyboard.press('Space');
    await heard('Seite 4 aufgenommen.');
    assert.doesNotMatch(await liveText(), /page-/);
    await page.keyboard.press('Escape');
  });
});
