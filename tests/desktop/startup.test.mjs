// The program starts, shows its embedded page in the configured window and ends with the right
// exit code.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { removeWhenReleased, sharedCacheHome, sleep, startFolvane } from './lib/webdriver.mjs';
import { windowsTitled } from './lib/x11.mjs';

// Runs `program` while xev watches the root window, and returns its exit code, its standard
// error and whether any top-level window was mapped (shown) meanwhile.
async function runWatchingWindows(program, { killAfterMs } = {}) {
  const xev = spawn('xev', ['-root', '-event', 'substructure'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let events = '';
  xev.stdout.on('data', (d) => (events += d));
  await sleep(300);
  const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-desktop-'));
  const child = spawn(program, [], {
    env: { ...process.env, XDG_DATA_HOME: path.join(scratch, 'data'), XDG_CACHE_HOME: sharedCacheHome() },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  const timer = killAfterMs ? setTimeout(() => child.kill('SIGTERM'), killAfterMs) : null;
  const code = await new Promise((resolve) => child.once('exit', (c, signal) => resolve(c ?? signal)));
  clearTimeout(timer);
  await sleep(300);
  xev.kill();
  removeWhenReleased(scratch);
  return { code, stderr, mapped: /MapNotify/.test(events) };
}

test('the window shows the embedded page and closing it ends the program with 0', async () => {
  const app = await startFolvane();
  try {
    assert.equal(await app.url(), 'folvane://localhost/index.html');
    // The page's script ran (it rendered into the root element), its style sheet came from the
    // embedded assets, and a font face loads from them too.
    await app.waitFor('document.readyState === "complete" && document.getElementById("root").childElementCount > 0');
    const page = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const sheets = [...document.styleSheets].filter((s) => s.href && s.href.startsWith('folvane://localhost/assets/'));
      document.fonts.load('400 1em OpenDyslexic').then(
        (faces) => done({
          text: document.getElementById('root').innerText.trim().length,
          sheets: sheets.length,
          rules: sheets.reduce((n, s) => n + s.cssRules.length, 0),
          faces: faces.map((f) => f.status),
          ready: document.fonts.check('1em OpenDyslexic'),
        }),
        (e) => done({ error: String(e) }));`);
    assert.ok(page.text > 0, 'the page shows text');
    assert.equal(page.sheets, 1);
    assert.ok(page.rules > 0, 'the style sheet has rules');
    assert.deepEqual(page.faces, ['loaded']);
    assert.equal(page.ready, true);

    // The window of the configuration: title, size, and a minimum size it cannot go below.
    const windows = windowsTitled('Folvane');
    assert.equal(windows.length, 1);
    assert.deepEqual([windows[0].width, windows[0].height], [800, 750]);
    const rect = await app.windowRect();
    assert.deepEqual([rect.width, rect.height], [800, 750]);
    await app.setWindowRect({ width: 300, height: 300 });
    const smallest = await app.windowRect();
    assert.deepEqual([smallest.width, smallest.height], [520, 700]);

    // A page that tries to leave its own origin stays where it is.
    await app.execute('location.href = "https://example.com/"; return null;');
    await sleep(500);
    assert.equal(await app.url(), 'folvane://localhost/index.html');

    await app.closeWindow();
    assert.equal(await app.exitCode(), 0);
  } finally {
    await app.stop();
  }
});

test('local storage survives a restart', async () => {
  const dataHome = mkdtempSync(path.join(tmpdir(), 'folvane-data-'));
  try {
    for (const [step, script] of [
      ['write', 'localStorage.setItem("folvane-restart-probe", "kept"); return localStorage.getItem("folvane-restart-probe");'],
      ['read', 'return localStorage.getItem("folvane-restart-probe");'],
    ]) {
      const app = await startFolvane({ dataHome });
      try {
        await app.waitFor('document.readyState === "complete"');
        assert.equal(await app.execute(script), 'kept', step);
        await app.closeWindow();
        assert.equal(await app.exitCode(), 0);
      } finally {
        await app.stop();
      }
    }
  } finally {
    removeWhenReleased(dataHome);
  }
});

test('start-up failures end the program with 101 before any window appears', async () => {
  const failing = await runWatchingWindows(process.env.FOLVANE_FAILING_PROGRAM);
  assert.equal(failing.code, 101);
  assert.equal(failing.mapped, false);
  const lines = failing.stderr.trimEnd().split('\n');
  assert.match(lines.at(-2), /^thread 'gen-app-context' panicked at src\/context\/generate_app_context\.cc:\d+:\d+: failed to parse the package version "3\.0\.x": /);
  assert.equal(lines.at(-1), 'folvane: the generated context panicked during its creation');

  // Without a display the shell cannot start its loop: also 101, with the main thread's report.
  const { DISPLAY, ...noDisplay } = process.env;
  const headless = spawnSync(process.env.FOLVANE_PROGRAM, [], { env: noDisplay, encoding: 'utf8' });
  assert.equal(headless.status, 101);
  assert.match(headless.stderr, /^thread 'main' panicked at src\/shell\/application\.cc:\d+:\d+: failed to initialise GTK: cannot open the display$/m);

  // The same watch sees the real program's window, so the check above can fail.
  const normal = await runWatchingWindows(process.env.FOLVANE_PROGRAM, { killAfterMs: 3000 });
  assert.equal(normal.mapped, true);
});
