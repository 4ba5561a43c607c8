// The page's alert() and confirm() show native message dialogs, answered as a person would.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sleep, startFolvane } from './lib/webdriver.mjs';
import { pressKey, windowsTitled } from './lib/x11.mjs';

// Waits for a second visible "Folvane" window beside the main one: the dialog.
async function dialogWindow() {
  for (let i = 0; i < 100; i++) {
    const windows = windowsTitled('Folvane');
    if (windows.length === 2) return windows.find((w) => w.width < 520);
    await sleep(100);
  }
  throw new Error('no dialog appeared');
}

test('alert and confirm show native message dialogs', async () => {
  const app = await startFolvane();
  try {
    await app.waitFor('document.readyState === "complete"');
    const cases = [
      { script: 'window.answer = confirm("Merge these files?")', key: 'Return', answer: true },
      { script: 'window.answer = confirm("Merge these files?")', key: 'Escape', answer: false },
      { script: 'alert("Saved."); window.answer = "after alert"', key: 'Return', answer: 'after alert' },
    ];
    for (const c of cases) {
      // The page waits inside the call until the dialog closes, so start it from a timer.
      await app.execute(`window.answer = undefined; setTimeout(() => { ${c.script}; }, 0); return null;`);
      const dialog = await dialogWindow();
      assert.ok(dialog, c.script);
      pressKey(dialog.id, c.key);
      assert.equal(await app.waitFor('window.answer !== undefined ? { value: window.answer } : null').then((r) => r.value), c.answer, `${c.script} + ${c.key}`);
      assert.equal(windowsTitled('Folvane').length, 1);
    }
    await app.closeWindow();
    assert.equal(await app.exitCode(), 0);
  } finally {
    await app.stop();
  }
});
