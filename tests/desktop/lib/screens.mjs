// Steps on the tool screens that several test files take, and what the screens show: loading a
// PDF through a drop zone's open dialog, compressing and saving on the Compress screen.
//
//   await openTool(app, 'Compress');
//   await loadPdf(app, '/tmp/in/report.pdf', 3);          // the card reads "report.pdf 3 pages · …"
//   const shown = await compressWith(app, 'Balanced');     // the result card's texts
//   await saveCompressed(app, '/tmp/out/small.pdf', 'report_compressed.pdf');
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { statSync } from 'node:fs';
import path from 'node:path';
import { chooser } from './chooser.mjs';
import { page } from './page.mjs';

export const STATUS_BAR = '[role="status"][data-state]';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// A size as the page writes it: bytes, then KB and MB (of 1024) with one decimal.
export function shownSize(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// qpdf's structural check; fails with qpdf's report on errors or warnings.
export function qpdfCheck(file) {
  try {
    execFileSync('qpdf', ['--check', file], { encoding: 'utf8' });
  } catch (e) {
    throw new Error(`qpdf --check ${file} exited ${e.status}: ${e.stdout}${e.stderr}`);
  }
}

// The status bar's state and text.
export function statusBar(app) {
  return app.execute(
    `const e = document.querySelector('${STATUS_BAR}'); return e && { state: e.dataset.state, text: e.innerText.replace(/\\s+/g, ' ').trim() };`,
  );
}

// Opens a tool from the grid of tool cards.
export async function openTool(app, name) {
  await page.click(app, { css: 'button[aria-pressed]', name: new RegExp(`^${name}\\b`) });
  await page.find(app, { css: `[data-tool="${name.toLowerCase()}"]` });
}

// Moves the pointer over the element, so what shows only under the pointer appears.
export async function hover(app, query) {
  const element = await page.find(app, query);
  await app.cmd('POST', '/actions', {
    actions: [
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, origin: { [ELEMENT]: element }, x: 0, y: 0 }],
      },
    ],
  });
}

// Chooses `file` in the open dialog of a one-PDF drop zone and waits for its document card.
export async function loadPdf(app, file, pages, { timeout = 20000 } = {}) {
  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.open(file);
  const card = `${path.basename(file)} ${pages} ${pages === 1 ? 'page' : 'pages'} · ${shownSize(statSync(file).size)}`;
  await page.waitForText(app, '[data-testid="pdf-card"]', new RegExp(`^${escape(card)}$`), { timeout });
}

export async function removePdf(app, file) {
  await page.click(app, { role: 'button', name: `Remove ${path.basename(file)}` });
  await page.find(app, { css: '[data-testid="drop-zone"]' });
}

// Runs the preset's compression; returns what the result card and the save panel show.
export async function compressWith(app, label, { timeout = 20000 } = {}) {
  await page.click(app, { css: '[role="radio"]', name: new RegExp(`^${label}`) });
  await page.click(app, { role: 'button', name: `Compress — ${label}` });
  await page.find(app, { css: '[data-testid="save-panel"]' }, { timeout });
  const text = (css) => app.execute(`return document.querySelector('${css}').innerText.replace(/\\s+/g, ' ').trim();`);
  return {
    sizes: await text('[data-testid="compress-result"] > div'),
    line: await text('[data-testid="compress-result-line"]'),
    name: await app.execute(`return document.querySelector('[data-testid="save-panel"] input').value;`),
  };
}

// Saves the waiting result under `file` through the save dialog; `name` is the name field's.
export async function saveCompressed(app, file, name, { timeout = 20000 } = {}) {
  await page.click(app, { role: 'button', name: /^Save( anyway)?$/ });
  await chooser.save(file);
  await page.waitForText(app, STATUS_BAR, new RegExp(`^Compression complete · ${escape(name)} Show in folder$`), { timeout });
  assert.equal(await app.execute(`return document.querySelector('[data-testid="save-panel"]');`), null);
}
