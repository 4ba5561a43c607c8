import assert from 'node:assert/strict';
import { readFile, rm, writeFile, mkdtemp } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { installFakeShell } from './fakeShell.mjs';
import { hooksDistDir, startBrowser } from './harness.mjs';

describe('browser mode', () => {
  let browser;
  let files;
  before(async () => {
    browser = await startBrowser({ root: hooksDistDir });
    files = await mkdtemp(join(tmpdir(), 'folvane-files-'));
    await writeFile(join(files, 'first.pdf'), '%PDF-1.7 first');
    await writeFile(join(files, 'Second.PNG'), 'png bytes');
  });
  after(async () => {
    await browser.close();
    await rm(files, { recursive: true, force: true });
  });

  test('opening uses a file input with the accept list and returns the chosen files in order', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.evaluate(() => {
        window.__opened = window.__FOLVANE_TEST__.bridge
          .openPdfFiles({ acceptImages: true })
          .then((list) => list.map((f) => [f.name, f.type, f.size]));
      }),
    ]);
    assert.equal(chooser.isMultiple(), true);
    assert.equal(await chooser.element().getAttribute('accept'), '.pdf,.png,.jpg,.jpeg,.webp,.bmp');
    await chooser.setFiles([join(files, 'first.pdf'), join(files, 'Second.PNG')]);
    assert.deepEqual(await page.evaluate(() => window.__opened), [
      ['first.pdf', 'application/pdf', 14],
      ['Second.PNG', 'image/png', 9],
    ]);

    const [single] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.evaluate(() => void window.__FOLVANE_TEST__.bridge.openImageFiles({ multiple: false })),
    ]);
    assert.equal(single.isMultiple(), false);
    assert.equal(await single.element().getAttribute('accept'), '.png,.jpg,.jpeg,.webp,.bmp,.tiff,.tif,.gif');
    assert.deepEqual(page.problems, []);
  });

  test('saving downloads the bytes under the suggested name', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    const [download, returned] = await Promise.all([
      page.waitForEvent('download'),
      page.evaluate(() => window.__FOLVANE_TEST__.bridge.savePdfFile(new TextEncoder().encode('%PDF-1.7 merged'), 'merged.pdf')),
    ]);
    assert.equal(returned, 'merged.pdf');
    assert.equal(download.suggestedFilename(), 'merged.pdf');
    assert.equal(await readFile(await download.path(), 'utf8'), '%PDF-1.7 merged');
    assert.equal(await page.evaluate(() => window.__FOLVANE_TEST__.bridge.showItemInFolder('merged.pdf')), undefined);
    assert.deepEqual(page.problems, []);
  });

  test('nothing native is attempted: every request stays on the page origin', async () => {
    const requests = [];
    const page = await browser.newPage('', { beforeGoto: (p) => p.on('request', (r) => requests.push(r.url())) });
    await page.waitForTimeout(400);
    assert.ok(requests.length > 0);
    assert.deepEqual(requests.filter((url) => !url.startsWith(browser.url) && !url.startsWith('data:')), []);
    assert.deepEqual(page.problems, []);
  });
});

describe('desktop mode', () => {
  let browser;
  let shell;
  before(async () => {
    browser = await startBrowser({ root: hooksDistDir });
    shell = await installFakeShell(browser.context, {
      'plugin:image|from_bytes': () => 41,
      'plugin:window|set_icon': () => null,
      'plugin:opener|open_url': () => null,
    });
  });
  after(() => browser.close());

  test('the window icon is set 200 ms after start, following the system colour scheme', async () => {
    shell.calls.length = 0;
    const page = await browser.newPage('', { beforeGoto: (p) => p.emulateMedia({ colorScheme: 'dark' }) });
    await page.waitForFunction(() => true);
    await waitFor(() => shell.calls.some((c) => c.cmd === 'plugin:window|set_icon'));
    const image = shell.calls.find((c) => c.cmd === 'plugin:image|from_bytes');
    const icon = shell.calls.find((c) => c.cmd === 'plugin:window|set_icon');
    assert.deepEqual(Buffer.from(image.args.bytes), icons.darkWindowIcon);
    assert.deepEqual(icon.args, { label: 'main', value: 41 });

    shell.calls.length = 0;
    await page.emulateMedia({ colorScheme: 'light' });
    await waitFor(() => shell.calls.some((c) => c.cmd === 'plugin:window|set_icon'));
    assert.deepEqual(Buffer.from(shell.calls.find((c) => c.cmd === 'plugin:image|from_bytes').args.bytes), icons.lightWindowIcon);
    assert.deepEqual(page.problems, []);
  });

  test('a failing icon call is only a console warning', async () => {
    const saved = shell.handlers['plugin:image|from_bytes'];
    shell.handlers['plugin:image|from_bytes'] = () => {
      throw new Error('cannot decode');
    };
    try {
      const page = await browser.newPage();
      await waitFor(() => page.problems.some((p) => p.startsWith('warning')));
      // The engine itself reports the refused request; the page adds only its warning.
      assert.deepEqual(page.problems.filter((p) => !p.startsWith('error: Failed to load resource')), [
        'warning: [windowIcon] Failed to set adaptive icon: cannot decode',
      ]);
    } finally {
      shell.handlers['plugin:image|from_bytes'] = saved;
    }
  });

  test('footer links go to the opener instead of a new tab', async () => {
    const page = await browser.newPage();
    shell.calls.length = 0;
    let tabs = 0;
    browser.context.on('page', () => tabs++);
    await page.locator('footer').getByRole('button', { name: 'Privacy Policy' }).click();
    await waitFor(() => shell.calls.some((c) => c.cmd === 'plugin:opener|open_url'));
    const call = shell.calls.find((c) => c.cmd === 'plugin:opener|open_url');
    assert.match(call.args.url, /^https:\/\/.*\/folvane\/privacy$/);
    assert.equal(tabs, 0);
  });

  test('saving goes through the save dialog and writes the bytes as the raw body', async () => {
    shell.handlers['plugin:dialog|save'] = () => '/home/user/Documents/merged.pdf';
    shell.handlers['plugin:fs|write_file'] = () => null;
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    shell.calls.length = 0;
    const path = await page.evaluate(() =>
      window.__FOLVANE_TEST__.bridge.savePdfFile(new Uint8Array([37, 80, 68, 70, 0, 255, 10]), 'merged.pdf'),
    );
    assert.equal(path, '/home/user/Documents/merged.pdf');
    // The window icon call of a freshly opened page may land in between: pick the calls by name.
    const dialog = shell.calls.find((c) => c.cmd === 'plugin:dialog|save');
    const write = shell.calls.find((c) => c.cmd === 'plugin:fs|write_file');
    assert.deepEqual(dialog.args, {
      options: { defaultPath: 'merged.pdf', filters: [{ name: 'PDF Files', extensions: ['pdf'] }] },
    });
    assert.equal(write.cmd, 'plugin:fs|write_file');
    assert.deepEqual(write.args, { path: '/home/user/Documents/merged.pdf' });
    assert.deepEqual([...write.body], [37, 80, 68, 70, 0, 255, 10]);
  });

  test('opening reads each chosen file and hands back files; a failure is a plain text', async () => {
    shell.handlers['plugin:dialog|open'] = () => ['/scans/Scan.JPEG', '/docs/ä ö.pdf'];
    shell.handlers['plugin:fs|read_file'] = ({ path }) => {
      if (path === '/missing.pdf') throw new Error('No such file or directory (os error 2)');
      return Buffer.from(`bytes of ${path}`);
    };
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    const files = await page.evaluate(async () => {
      const list = await window.__FOLVANE_TEST__.bridge.openPdfFiles({ acceptImages: true });
      return Promise.all(list.map(async (f) => [f.name, f.type, await f.text()]));
    });
    assert.deepEqual(files, [
      ['Scan.JPEG', 'image/jpeg', 'bytes of /scans/Scan.JPEG'],
      ['ä ö.pdf', 'application/pdf', 'bytes of /docs/ä ö.pdf'],
    ]);

    shell.handlers['plugin:dialog|open'] = () => '/missing.pdf';
    const failure = await page.evaluate(() =>
      window.__FOLVANE_TEST__.bridge.openPdfFiles({ multiple: false }).then(
        () => 'resolved',
        (value) => [typeof value, value instanceof Error, value],
      ),
    );
    assert.deepEqual(failure, ['string', false, 'No such file or directory (os error 2)']);
  });
});

const iconSource = await readFile(new URL('../src/lib/windowIconImages.ts', import.meta.url), 'utf8');
const icons = Object.fromEntries(
  [...iconSource.matchAll(/export const (\w+) = 'data:image\/png;base64,([^']+)'/g)].map(([, name, data]) => [name, Buffer.from(data, 'base64')]),
);

async function waitFor(condition, timeout = 3000) {
  const end = Date.now() + timeout;
  while (!condition()) {
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((done) => setTimeout(done, 20));
  }
}
