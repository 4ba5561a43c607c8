// The call scheme carries a page's call to the native side and brings the answer back.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startFolvane } from './lib/webdriver.mjs';

test('an own command the program does not know is answered with the not-found failure', async () => {
  const app = await startFolvane();
  try {
    await app.waitFor('document.readyState === "complete"');
    const answers = await app.executeAsync(`
      const done = arguments[arguments.length - 1];
      const call = (key, body, type) =>
        fetch('folvane-ipc://localhost/' + encodeURIComponent(key), {
          method: 'POST', headers: { 'Content-Type': type }, body,
        }).then(async (r) => ({ status: r.status, type: r.headers.get('content-type'), body: await r.json() }),
                (e) => ({ error: String(e) }));
      Promise.all([
        call('no_such_command', '{"inputPath":"/tmp/a.pdf"}', 'application/json'),
        call('no such/command?', new Uint8Array([1, 2, 3]), 'application/octet-stream'),
      ]).then(done);`);
    assert.deepEqual(answers, [
      { status: 404, type: 'application/json', body: 'Command no_such_command not found' },
      { status: 404, type: 'application/json', body: 'Command no such/command? not found' },
    ]);
    await app.closeWindow();
    assert.equal(await app.exitCode(), 0);
  } finally {
    await app.stop();
  }
});
