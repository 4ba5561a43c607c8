// Merge and Organise against a stand-in desktop shell: the page takes the desktop road (open and
// save dialogs, folder dialog, file writes, show in folder) and the shell's side is recorded here.
import { beforeEach, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { PDFDocument } from 'pdf-lib';
import { installFakeShell } from './fakeShell.mjs';
import { openTool, pageWidthOf, pdfBytes } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

let shell;
/** What the next file dialog answers: a list of paths, a folder, or null for a cancel. */
let openAnswer;
let saveAnswer;
let writes;
let failWriteAt;

setUpToolTests({
  documents: { 'report_a.pdf': pdfBytes(3), 'report_b.pdf': pdfBytes(2) },
  prepare: async (browser) => {
    shell = await installFakeShell(browser.context, {
      'plugin:image|from_bytes': () => 1,
      'plugin:window|set_icon': () => null,
      'plugin:dialog|open': () => {
        if (openAnswer instanceof Error) throw openAnswer;
        return openAnswer;
      },
      'plugin:dialog|save': () => saveAnswer,
      'plugin:fs|read_file': ({ path }) => readFile(path),
      'plugin:fs|write_file': ({ path }, body) => {
        if (writes.length === failWriteAt) throw new Error('No space left on device (os error 28)');
        writes.push({ path, body });
        return null;
      },
      show_item_in_folder: () => null,
    });
  },
});
beforeEach(() => {
  writes = [];
  failWriteAt = -1;
  shell.calls.length = 0;
});

async function chooseInDialog(paths) {
  openAnswer = paths;
  await page.getByRole('button', { name: /click to browse/ }).click();
}
const pageWidths = async (bytes) => (await PDFDocument.load(bytes)).getPages().map((p) => p.getWidth());
const callsOf = (cmd) => shell.calls.filter((call) => call.cmd === cmd);
async function until(check) {
  for (let waited = 0; !check(); waited += 50) {
    if (waited > 10_000) throw new Error(`timed out waiting for ${check}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

describe('desktop road', () => {
  it('Merge saves through the save dialog; a cancel keeps the panel; show in folder names the file', async () => {
    await openTool(page, 'Merge');
    await chooseInDialog([files.path('report_a.pdf'), files.path('report_b.pdf')]);
    await page.getByRole('button', { name: 'Merge 5 pages from 2 files' }).click();
    const name = page.getByRole('textbox', { name: 'File name' });

    saveAnswer = null;
    await name.press('Enter');
    await until(() => callsOf('plugin:dialog|save').length === 1);
    await page.waitForTimeout(100);
    await page.getByTestId('save-panel').waitFor();
    assert.equal(await name.inputValue(), 'report_merged.pdf');
    assert.equal(writes.length, 0);

    saveAnswer = '/home/me/out/report_merged.pdf';
    await name.press('Enter');
    await page.getByText('Merge complete').waitFor();
    assert.deepEqual(callsOf('plugin:dialog|save').map((c) => c.args.options.defaultPath), ['report_merged.pdf', 'report_merged.pdf']);
    assert.equal(writes.length, 1);
    assert.equal(writes[0].path, '/home/me/out/report_merged.pdf');
    assert.deepEqual(await pageWidths(writes[0].body), [0, 1, 2, 0, 1].map(pageWidthOf));

    await page.getByRole('button', { name: 'Show in folder' }).click();
    await until(() => callsOf('show_item_in_folder').length > 0);
    assert.deepEqual(callsOf('show_item_in_folder').map((c) => c.args), [{ path: '/home/me/out/report_merged.pdf' }]);
  });

  it('Merge keeps the panel and shows the fixed text when the write fails', async () => {
    await openTool(page, 'Merge');
    await chooseInDialog([files.path('report_a.pdf'), files.path('report_b.pdf')]);
    await page.getByRole('button', { name: 'Merge 5 pages from 2 files' }).click();
    saveAnswer = '/read-only/merged.pdf';
    failWriteAt = 0;
    await page.getByRole('textbox', { name: 'File name' }).press('Enter');
    await page.getByRole('alert').getByText('Failed to save file. Please try again.').waitFor();
    await page.getByTestId('save-panel').waitFor();
  });

  it('Organise Save All says so when the folder dialog itself fails, and keeps the names', async () => {
    await openTool(page, 'Organise');
    await chooseInDialog(files.path('report_a.pdf'));
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    openAnswer = new Error('the portal is not running');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByRole('alert').getByText('Failed to save files. Please try again.').waitFor();
    await page.getByTestId('rename-panel').waitFor();
    await page.getByRole('button', { name: 'Save All' }).waitFor();
    assert.equal(writes.length, 0);
    assert.deepEqual(page.problems.filter((p) => p.startsWith('pageerror')), []);
  });

  it('Organise Save All writes every page into the chosen folder, stopping at a failed write', async () => {
    await openTool(page, 'Organise');
    await chooseInDialog(files.path('report_a.pdf'));
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    const fields = page.getByTestId('rename-panel').getByRole('textbox');
    await fields.nth(2).fill('back cover');

    openAnswer = null;
    await page.getByRole('button', { name: 'Save All' }).click();
    await until(() => callsOf('plugin:dialog|open').some((c) => c.args.options?.directory));
    await page.waitForTimeout(100);
    assert.equal(writes.length, 0);
    await page.getByTestId('rename-panel').waitFor();

    openAnswer = '/home/me/pages';
    failWriteAt = 1;
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByRole('alert').getByText('Failed to save files. Please try again.').waitFor();
    assert.deepEqual(writes.map((w) => w.path), ['/home/me/pages/report_a_page_001.pdf']);
    await page.getByTestId('rename-panel').waitFor();

    failWriteAt = -1;
    writes = [];
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('3 PDFs saved').waitFor();
    assert.deepEqual(writes.map((w) => w.path), [
      '/home/me/pages/report_a_page_001.pdf',
      '/home/me/pages/report_a_page_002.pdf',
      '/home/me/pages/back cover.pdf',
    ]);
    assert.deepEqual(await pageWidths(writes[2].body), [pageWidthOf(2)]);
    assert.equal(await page.getByRole('alert').count(), 0);
    const folderDialogs = callsOf('plugin:dialog|open').filter((c) => c.args.options?.directory);
    assert.equal(folderDialogs.length, 3);

    await page.getByRole('button', { name: 'Show in folder' }).click();
    await until(() => callsOf('show_item_in_folder').length > 0);
    assert.deepEqual(callsOf('show_item_in_folder').map((c) => c.args), [{ path: '/home/me/pages' }]);
  });
});
