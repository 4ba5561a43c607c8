// Links to the outside open in the system's handler; the window stays on its page. A stand-in
// browser, registered as the user's default for https and mailto, records what it is given.
import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { call } from './lib/bridge_calls.mjs';
import { removeWhenReleased, sleep, startFolvane } from './lib/webdriver.mjs';

let app;
let scratch;
let opened;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-links-'));
  const dataHome = path.join(scratch, 'data');
  const applications = path.join(dataHome, 'applications');
  mkdirSync(applications, { recursive: true });
  opened = path.join(scratch, 'opened.txt');
  const browser = path.join(scratch, 'browser.sh');
  writeFileSync(browser, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(browser, 0o755);
  writeFileSync(
    path.join(applications, 'stand-in-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=${browser} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;x-scheme-handler/mailto;\n`,
  );
  writeFileSync(
    path.join(applications, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\nx-scheme-handler/http=stand-in-browser.desktop\nx-scheme-handler/mailto=stand-in-browser.desktop\n',
  );
  app = await startFolvane({ dataHome });
  await app.waitForPage();
});

after(async () => {
  await app?.stop();
  removeWhenReleased(scratch);
});

async function openedUrls(count) {
  for (let i = 0; i < 100; i++) {
    if (existsSync(opened)) {
      const lines = readFileSync(opened, 'utf8').split('\n').filter(Boolean);
      if (lines.length >= count) return lines;
    }
    await sleep(100);
  }
  return existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : [];
}

test('open_url hands an allowed URL to the default handler and refuses the rest', async () => {
  assert.deepEqual(await call(app, 'plugin:opener|open_url', { url: 'https://example.org/help' }), {
    ok: true,
    status: 200,
    value: null,
  });
  const refused = await call(app, 'plugin:opener|open_url', { url: 'file:///etc/passwd' });
  assert.equal(refused.ok, false);
  assert.deepEqual(await openedUrls(1), ['https://example.org/help']);
});

test('a target=_blank link opens in the system browser and the window stays', async () => {
  const before = await app.url();
  await app.execute(`
    const a = document.createElement('a');
    a.href = 'https://example.org/about'; a.target = '_blank'; a.id = 'outside'; a.textContent = 'About';
    a.style = 'position:fixed;left:10px;top:10px;z-index:99999;font-size:30px;background:white';
    document.body.appendChild(a);
    return true;`);
  await app.click(await app.find('#outside'));
  assert.deepEqual(await openedUrls(2), ['https://example.org/help', 'https://example.org/about']);
  assert.equal(await app.url(), before);
});
