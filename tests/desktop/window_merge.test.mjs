// The real window: the icon the page gives it, and Merge from files chosen in the native open
// dialog to a PDF written through the native save dialog and shown in the file manager. A private
// session bus carries a stand-in file manager; a stand-in folder viewer is the default handler
// for folders.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { tapCalls, tappedCalls } from './lib/bridge_calls.mjs';
import { chooser, TITLES } from './lib/chooser.mjs';
import { page } from './lib/page.mjs';
import { pdfPageTitles } from './lib/pdf_text.mjs';
import { makeTextPdf } from './lib/pdf_fixture.mjs';
import { startFileManagerDouble, startSessionBus } from './lib/session_bus.mjs';
import { removeWhenReleased, sleep, startFolvane } from './lib/webdriver.mjs';
import { windowIcons, windowsTitled } from './lib/x11.mjs';

// The tool's status bar (the notices' stack is a status region too).
const STATUS_BAR = '[role="status"][data-state]';

let scratch;
let inputs;
let outputs;
let viewerLog;
let bus;
let fileManager;
let app;

const documents = { 'alpha.pdf': makeTextPdf(2, 20, 'Alpha'), 'beta.pdf': makeTextPdf(3, 20, 'Beta') };

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-merge-'));
  inputs = path.join(scratch, 'in');
  outputs = path.join(scratch, 'out');
  mkdirSync(inputs);
  mkdirSync(outputs);
  for (const [name, bytes] of Object.entries(documents)) writeFileSync(path.join(inputs, name), bytes);

  // The default handler for folders records what it is asked to open.
  const dataHome = path.join(scratch, 'data');
  const applications = path.join(dataHome, 'applications');
  mkdirSync(applications, { recursive: true });
  viewerLog = path.join(scratch, 'viewer.log');
  const viewer = path.join(scratch, 'folder-viewer.sh');
  writeFileSync(viewer, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${viewerLog}'\n`);
  chmodSync(viewer, 0o755);
  writeFileSync(
    path.join(applications, 'stand-in-folder-viewer.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in folder viewer\nExec=${viewer} %u\nMimeType=inode/directory;\n`,
  );
  writeFileSync(path.join(applications, 'mimeapps.list'), '[Default Applications]\ninode/directory=stand-in-folder-viewer.desktop\n');

  bus = await startSessionBus();
  fileManager = await startFileManagerDouble(bus.address);
  app = await startFolvane({ dataHome, env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
  await app.waitForPage();
});

after(async () => {
  await app?.stop();
  await fileManager?.stop();
  await bus?.stop();
  removeWhenReleased(scratch);
});

// Waits until the page has had an answer to a call of `key` (after `skip` earlier ones).
async function answered(key, skip = 0) {
  const end = Date.now() + 15000;
  for (;;) {
    const calls = (await tappedCalls(app)).filter((c) => c.key === key);
    if (calls.length > skip && 'ok' in calls[skip]) return calls[skip];
    if (Date.now() > end) throw new Error(`the page got no answer to ${key} #${skip + 1}`);
    await sleep(50);
  }
}

function mergeCards() {
  return app.execute(`
    return [...document.querySelectorAll('ul[aria-label="Files to merge"] > li')].map((li) => {
      const name = li.querySelector('[title]');
      return [name.title, name.nextElementSibling.innerText.replace(/ · .*/, '')];
    });`);
}

test('the window shows the light icon the page sends instead of its built-in one', async () => {
  const [main] = windowsTitled('Folvane');
  assert.ok(main, 'the main window is shown');
  const end = Date.now() + 10000;
  let icons = windowIcons(main.id);
  while (!icons.some((i) => i.width === 256) && Date.now() < end) {
    await sleep(100);
    icons = windowIcons(main.id);
  }
  // The page's 256 x 256 image replaced the 16 x 16 icon the program starts with.
  assert.deepEqual(icons.map((i) => [i.width, i.height]), [[256, 256]]);
  const count = (argb) => icons[0].argb.filter((p) => p === argb).length;
  // The logo in the light scheme's colours on a transparent ground: body black, accent blue.
  assert.ok(count(0x00000000) > 256 * 256 * 0.3, 'a transparent ground');
  assert.ok(count(0xff000000) > 1000, 'an opaque black body');
  assert.ok(count(0xff2563eb) > 1000, 'an opaque #2563EB accent');
  assert.equal(count(0xfff8fafc) + count(0xff4f6bf6), 0, 'none of the dark icon');
});

test('Merge: a cancelled open dialog adds nothing; the files chosen in it arrive with their names and bytes', async () => {
  await tapCalls(app);
  await page.click(app, { role: 'button', name: /^Merge Combine/ });

  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.cancel(TITLES.open);
  assert.equal((await answered('plugin:dialog|open')).answer, null);

  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.openAll(inputs, Object.keys(documents));
  await app.waitFor('document.querySelectorAll(\'ul[aria-label="Files to merge"] > li\').length >= 2');
  // Nothing from the cancelled dialog: exactly the two chosen files, in the dialog's order.
  assert.deepEqual(await mergeCards(), [
    ['alpha.pdf', '2 pages'],
    ['beta.pdf', '3 pages'],
  ]);
  const reads = (await tappedCalls(app)).filter((c) => c.key === 'plugin:fs|read_file');
  assert.deepEqual(
    reads.map((c) => [c.args.path, Buffer.from(c.answerBytes, 'base64').equals(documents[path.basename(c.args.path)])]),
    Object.keys(documents).map((name) => [path.join(inputs, name), true]),
  );
});

test('Merge: the save dialog writes exactly the merged bytes to the chosen path; cancelling it keeps the result', async () => {
  const target = path.join(outputs, 'joined copy.pdf');
  await tapCalls(app);
  await page.click(app, { role: 'button', name: 'Merge 5 pages from 2 files' });
  await page.find(app, { css: '[data-testid="save-panel"]' });
  assert.equal(await app.execute('return document.querySelector(\'input[aria-label="File name"]\').value'), 'merged.pdf');

  await page.click(app, { role: 'button', name: 'Save' });
  await chooser.cancel(TITLES.save);
  assert.equal((await answered('plugin:dialog|save')).answer, null);
  assert.deepEqual(readdirSync(outputs), []);
  assert.equal(await app.execute('return !!document.querySelector(\'[data-testid="save-panel"]\')'), true, 'the panel stays open');

  await page.click(app, { role: 'button', name: 'Save' });
  await chooser.save(target);
  await page.waitForText(app, STATUS_BAR, /^Merge complete · merged\.pdf Show in folder$/);
  const save = await answered('plugin:dialog|save', 1);
  assert.equal(save.args.options.defaultPath, 'merged.pdf');
  assert.equal(save.answer, target);
  const writes = (await tappedCalls(app)).filter((c) => c.key === 'plugin:fs|write_file');
  assert.equal(writes.length, 1);
  assert.equal(writes[0].args.path, target);
  assert.ok(readFileSync(target).equals(Buffer.from(writes[0].sent, 'base64')), 'the file holds what the page saved');

  execFileSync('qpdf', ['--check', target]);
  assert.deepEqual(pdfPageTitles(target), ['Alpha 1', 'Alpha 2', 'Beta 1', 'Beta 2', 'Beta 3']);
});

test('Show in folder asks the file manager to show the saved file, and opens its folder when there is none', async () => {
  const target = path.join(outputs, 'joined copy.pdf');
  await page.click(app, { role: 'button', name: 'Show in folder' });
  assert.deepEqual(await fileManager.waitForCalls(1), [
    { method: 'ShowItems', uris: [pathToFileURL(target).href], startupId: '' },
  ]);

  // No file manager on the bus: the folder goes to the default handler for folders.
  await fileManager.stop();
  await page.click(app, { role: 'button', name: 'Show in folder' });
  const end = Date.now() + 10000;
  while (!existsSync(viewerLog) && Date.now() < end) await sleep(100);
  assert.ok(existsSync(viewerLog), 'the folder viewer was started');
  // Given as a URI or, for a local folder, as its path.
  const opened = readFileSync(viewerLog, 'utf8').split('\n').filter(Boolean);
  assert.deepEqual(opened.map((arg) => (arg.startsWith('file:') ? fileURLToPath(arg) : arg)), [outputs]);
});
