// The Merge screen in Chromium, in browser mode: intake, page choice, reordering, the hint,
// merging with a download, and the hand-off to Organise and Compress.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  chooseFiles,
  describePages,
  downloadOf,
  lockedPdfBytes,
  openTool,
  pageWidthOf,
  pdfBytes,
  pngBytes,
} from './toolFixtures.mjs';
import { pickUpWithKeyboard } from './harness.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

setUpToolTests({
  documents: {
    'report_a.pdf': pdfBytes(3),
    'locked.pdf': lockedPdfBytes(),
    'report_b.pdf': pdfBytes(2),
    'cover.pdf': pdfBytes(1),
    'scan1.png': pngBytes(400, 300),
    'scan2.png': pngBytes(40, 30),
  },
  eachPage: (page) => openTool(page, 'Merge'),
});

const cards = () => page.getByTestId('merge-file-card');
const cardNames = async () => (await cards().locator('button.text-left .truncate').allTextContents());
const runButton = () => page.getByRole('button', { name: /^Merge \d+ pages from \d+ files$/ });

/** Waits until the drag library's live region says `text`. */
async function waitForAnnouncement(text) {
  await page.waitForFunction((t) => [...document.querySelectorAll('[aria-live]')].some((region) => region.textContent === t), text);
}

async function addThree() {
  await chooseFiles(page, [files.path('report_a.pdf'), files.path('locked.pdf'), files.path('report_b.pdf')]);
  await page.waitForFunction(() => document.querySelectorAll('[data-testid="merge-file-card"]').length === 2);
}

describe('Merge', () => {
  it('lists the readable files in order and raises one notice for the protected one', async () => {
    await addThree();
    assert.deepEqual(await cardNames(), ['report_a.pdf', 'report_b.pdf']);
    const notices = page.getByText('is password-protected. Please remove the password and try again.');
    await notices.first().waitFor();
    assert.equal(await notices.count(), 1);
    assert.match(await notices.first().textContent(), /^"locked\.pdf" is password-protected/);
    assert.equal(await runButton().textContent(), 'Merge 5 pages from 2 files');
    assert.deepEqual(page.problems, []);
  });

  it('needs two files before it merges', async () => {
    await chooseFiles(page, [files.path('cover.pdf')]);
    const button = page.getByRole('button', { name: 'Add at least 2 files to merge' });
    await button.waitFor();
    assert.equal(await button.isDisabled(), true);
  });

  it('takes pages chosen by range text and in the preview, then merges and downloads', async () => {
    await addThree();
    const first = cards().nth(0);
    await first.getByRole('button', { name: 'Customise pages' }).click();
    await first.getByRole('button', { name: 'Custom range' }).click();
    await first.getByPlaceholder('e.g., 2-50, 55, 60-80').fill('3, 1');
    await first.getByText('2 of 3 pages', { exact: true }).waitFor();
    assert.equal(await runButton().textContent(), 'Merge 4 pages from 2 files');

    // The second file: open its page 2 in the preview and exclude it there.
    const second = cards().nth(1);
    await second.getByRole('button', { name: 'Customise pages' }).click();
    await second.getByRole('button', { name: 'Page 2, selected' }).click();
    await page.getByRole('button', { name: 'Included' }).click();
    await page.getByRole('button', { name: 'Excluded' }).waitFor();
    await second.getByText('1 of 2 pages', { exact: true }).waitFor();

    await runButton().click();
    const name = page.getByRole('textbox', { name: 'File name' });
    await name.waitFor();
    assert.equal(await name.inputValue(), 'report_merged.pdf');
    const selected = await name.evaluate((input) => [input.selectionStart, input.selectionEnd]);
    assert.deepEqual(selected, [0, 'report_merged'.length]);

    const saved = await downloadOf(page, files.dir, () => name.press('Enter'));
    assert.equal(saved.name, 'report_merged.pdf');
    const pages = await describePages(saved.path);
    assert.deepEqual(pages.map((p) => p.width), [pageWidthOf(0), pageWidthOf(2), pageWidthOf(0)]);
    await page.getByText('Merge complete').waitFor();
    await page.getByTestId('save-panel').waitFor({ state: 'detached' });
  });

  it('saves under a typed name with ".pdf" appended, and Escape drops the result', async () => {
    await addThree();
    await runButton().click();
    const name = page.getByRole('textbox', { name: 'File name' });
    await name.fill('  final  ');
    const saved = await downloadOf(page, files.dir, () => page.getByRole('button', { name: 'Save', exact: true }).click());
    assert.equal(saved.name, 'final.pdf');

    await runButton().click();
    await name.press('Escape');
    await page.getByTestId('save-panel').waitFor({ state: 'detached' });
    await runButton().waitFor();
  });

  it('reorders cards from the keyboard and by pointer, only from the drag handle', async () => {
    await addThree();
    await chooseFiles(page, [files.path('cover.pdf')]);
    await cards().nth(2).waitFor();
    assert.deepEqual(await cardNames(), ['report_a.pdf', 'report_b.pdf', 'cover.pdf']);

    // Keyboard: pick up the first card, move it down one place, drop it.
    const handle = (i) => cards().nth(i).getByRole('button', { name: /^Reorder / });
    // Each step waits for the drag library's live announcement before the next key.
    await pickUpWithKeyboard(page, handle(0));
    await waitForAnnouncement('Picked up report_a.pdf.');
    await page.keyboard.press('ArrowDown');
    await waitForAnnouncement('report_a.pdf is over report_b.pdf.');
    await page.keyboard.press('Space');
    await page.waitForFunction(() =>
      document.querySelector('[data-testid="merge-file-card"] .truncate')?.textContent === 'report_b.pdf');
    assert.deepEqual(await cardNames(), ['report_b.pdf', 'report_a.pdf', 'cover.pdf']);

    // Pointer: drag the last card's handle above the first card.
    const from = await handle(2).boundingBox();
    const to = await cards().nth(0).boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + 20, to.y + 5, { steps: 12 });
    await page.mouse.up();
    await page.waitForFunction(() =>
      document.querySelector('[data-testid="merge-file-card"] .truncate')?.textContent === 'cover.pdf');
    assert.deepEqual(await cardNames(), ['cover.pdf', 'report_b.pdf', 'report_a.pdf']);
    assert.equal(await runButton().textContent(), 'Merge 6 pages from 3 files');
  });

  it('collapses the cards during a drag and reopens them after a cancelled one', async () => {
    await addThree();
    for (const i of [0, 1]) await cards().nth(i).getByRole('button', { name: 'Customise pages' }).click();
    assert.equal(await page.getByRole('button', { name: 'Hide pages' }).count(), 2);
    await cards().nth(0).getByRole('button', { name: /^Reorder / }).focus();
    await page.keyboard.press('Space');
    await page.getByRole('button', { name: 'Hide pages' }).first().waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => [...document.querySelectorAll('button')].filter((b) => b.textContent.endsWith('Hide pages')).length === 2);
  });

  it('shows the customise hint under the first card and drops it for good after 5 s', async () => {
    await page.evaluate(() => localStorage.removeItem('folvane-customise-hint-dismissed'));
    await page.reload();
    await page.waitForSelector('[data-testid="tool-grid"]');
    await openTool(page, 'Merge');
    await addThree();
    const hint = page.getByText("Click 'Customise pages' to select specific pages or remove covers");
    assert.equal(await hint.count(), 1);
    assert.equal(await cards().nth(0).getByText(/Click 'Customise pages'/).count(), 1);
    await hint.waitFor({ state: 'detached', timeout: 7000 });
    assert.equal(await page.evaluate(() => localStorage.getItem('folvane-customise-hint-dismissed')), '1');
  });

  it('hands the result to Organise with its name and page count', async () => {
    await addThree();
    await runButton().click();
    await page.getByRole('button', { name: 'Open in Organise →' }).click();
    await page.getByText('report_merged.pdf').waitFor();
    await page.getByText(/^5 pages · /).waitFor();
    await page.getByRole('button', { name: 'Save as one PDF — 5 pages' }).waitFor();
  });

  it('hands the result to Compress with its name and page count', async () => {
    await addThree();
    await runButton().click();
    await page.getByRole('button', { name: 'Open in Compress →' }).click();
    await page.getByTestId('tool-grid').getByRole('button', { name: /^Compress/, pressed: true }).waitFor();
    await page.getByTestId('merge-file-card').first().waitFor({ state: 'detached' });
    const card = page.getByTestId('pdf-card');
    await card.waitFor();
    assert.equal(await card.count(), 1);
    assert.equal(await card.locator('.truncate').textContent(), 'report_merged.pdf');
    assert.match(await card.locator('.text-xs').textContent(), /^5 pages · \d+(\.\d+)? (B|KB)$/);
    assert.ok(await page.getByRole('button', { name: /^Compress — / }).isEnabled());
  });

  it('takes images as one-page PDFs and names the result after them', async () => {
    await chooseFiles(page, [files.path('scan1.png'), files.path('scan2.png')]);
    await cards().nth(1).waitFor();
    assert.deepEqual(await cards().locator('.font-bold').allTextContents(), ['PNG', 'PNG']);
    await cards().nth(0).getByText(/^1 page · /).waitFor();
    await runButton().click();
    const name = page.getByRole('textbox', { name: 'File name' });
    assert.equal(await name.inputValue(), 'scan_merged.pdf');
    const saved = await downloadOf(page, files.dir, () => name.press('Enter'));
    const pages = await describePages(saved.path);
    assert.deepEqual(pages.map((p) => p.width), [300, 30]);
  });
});
