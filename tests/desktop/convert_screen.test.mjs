// The Convert screen in the real window: images of every kind chosen in the GTK open dialog become
// one PDF or one PDF each, and PDF pages become PNG and JPEG files, written where the GTK save
// and folder dialogs say; the files on disk are checked.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { tapCalls, tappedCalls } from './lib/bridge_calls.mjs';
import { chooser } from './lib/chooser.mjs';
import { imageSize, makeBmp, makeGif, makeJpeg, makePng, makeWebp, withOrientation } from './lib/image_fixtures.mjs';
import { page } from './lib/page.mjs';
import { makeSizedPagesPdf } from './lib/pdf_documents.mjs';
import { loadPdf, openTool, qpdfCheck, removePdf, shownSize, STATUS_BAR } from './lib/screens.mjs';
import { startFolvane } from './lib/webdriver.mjs';

let app;
let scratch;

// Named so the open dialog lists them in this order; each of its own size.
const images = [
  { name: 'a_photo.jpg', width: 83, height: 47, make: makeJpeg, encoding: 'jpeg' },
  { name: 'b_chart.png', width: 61, height: 43, make: makePng, encoding: 'image' },
  { name: 'c_sticker.webp', width: 73, height: 29, make: makeWebp, encoding: 'image' },
  { name: 'd_scan.bmp', width: 57, height: 31, make: makeBmp, encoding: 'image' },
  { name: 'e_anim.gif', width: 45, height: 37, make: makeGif, encoding: 'image' },
];

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-convert-'));
  app = await startFolvane();
  await app.waitForPage();
  await openTool(app, 'Convert');
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

function folder(name) {
  const dir = path.join(scratch, name);
  mkdirSync(dir);
  return dir;
}

// [width, height] in points of every page, and each page's image encoding, by poppler.
function pdfPages(file) {
  const info = execFileSync('pdfinfo', ['-f', '1', '-l', '999', file], { encoding: 'utf8' });
  const sizes = [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((m) => [Number(m[1]), Number(m[2])]);
  const list = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).split('\n').slice(2).filter(Boolean);
  const encodings = list.map((line) => line.trim().split(/\s+/)[8]);
  return sizes.map((size, i) => [...size, encodings[i]]);
}

// Records every event the shell hands to the page, while the page's own listener still gets it.
function recordEvents() {
  return app.execute(`
    const bridge = window.__FOLVANE_BRIDGE__;
    window.__events = [];
    if (!window.__eventsTapped) {
      window.__eventsTapped = true;
      let inner = bridge.dispatchEvent;
      Object.defineProperty(bridge, 'dispatchEvent', {
        configurable: true,
        get: () => (name, payload) => {
          window.__events.push([name, payload]);
          if (inner) inner(name, payload);
        },
        set: (f) => { inner = f; },
      });
    }
    return true;`);
}

// The pixel size the renderer gives a page of `points` at `dpi`: 32-bit float arithmetic,
// truncated (a 792-point side is 1649 pixels at 150 dpi, not 1650).
function pixels(points, dpi) {
  return Math.trunc(Math.fround(Math.fround(points) * Math.fround(dpi / 72)));
}

test('images of five kinds become one PDF with a page the size of each image, in list order', async () => {
  const source = folder('images');
  for (const image of images) writeFileSync(path.join(source, image.name), image.make(image.width, image.height));

  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.openAll(source, images.map((i) => i.name));
  await page.waitForText(app, '[data-testid="tool-area"]', /5 images/);
  const cards = await app.execute(
    `return [...document.querySelectorAll('[data-testid="image-entry"]')].map((e) => e.innerText.replace(/\\s+/g, ' ').trim());`,
  );
  assert.deepEqual(
    cards,
    images.map((i) => `${i.name} ${i.width}×${i.height} · ${shownSize(statSync(path.join(source, i.name)).size)}`),
  );

  const target = path.join(folder('album'), 'album.pdf');
  await tapCalls(app);
  await page.click(app, { role: 'button', name: 'Save as one PDF — 5 images' });
  await chooser.save(target);
  await page.waitForText(app, STATUS_BAR, /^Conversion complete · album\.pdf Show in folder$/);
  const [dialog] = (await tappedCalls(app)).filter((c) => c.key === 'plugin:dialog|save');
  assert.equal(dialog.args.options.defaultPath, 'converted.pdf');

  qpdfCheck(target);
  // One point per pixel; the JPEG goes in as it was, the others as pixels.
  assert.deepEqual(pdfPages(target), images.map((i) => [i.width, i.height, i.encoding]));
});

test('images saved as individual PDFs land in the chosen folder under the names of the rename panel', async () => {
  await page.click(app, { role: 'button', name: 'Save as individual PDFs' });
  await page.find(app, { css: '[data-testid="rename-panel"]' });
  const names = await app.execute(`return [...document.querySelectorAll('[data-testid="rename-panel"] input')].map((i) => i.value);`);
  assert.deepEqual(names, ['a_photo.pdf', 'b_chart.pdf', 'c_sticker.pdf', 'd_scan.pdf', 'e_anim.pdf']);
  await page.type(app, { css: 'input[aria-label="b_chart.png"]' }, 'cover');

  const out = folder('individual');
  await page.click(app, { role: 'button', name: 'Save All' });
  await chooser.folder(out);
  await page.waitForText(app, STATUS_BAR, /^Conversion complete · 5 PDFs saved Show in folder$/);
  assert.equal(await app.execute(`return document.querySelector('[data-testid="rename-panel"]');`), null);

  const expected = ['a_photo.pdf', 'cover.pdf', 'c_sticker.pdf', 'd_scan.pdf', 'e_anim.pdf'];
  assert.deepEqual(readdirSync(out).sort(), [...expected].sort());
  expected.forEach((name, i) => {
    qpdfCheck(path.join(out, name));
    assert.deepEqual(pdfPages(path.join(out, name)), [[images[i].width, images[i].height, images[i].encoding]], name);
  });
  await page.click(app, { role: 'button', name: 'Clear all' });
  await page.find(app, { css: '[data-testid="drop-zone"]' });
});

test('a phone photo stored sideways is listed, paged and drawn upright', async () => {
  const source = folder('phone');
  // Stored 64 × 32 with its top-left quadrant red; orientation 6 turns it a quarter clockwise, so
  // upright it is 32 × 64 with the red quadrant at the top right.
  const red = [255, 0, 0];
  const blue = [0, 0, 255];
  const stored = makeJpeg(64, 32, (x, y) => (x < 32 && y < 16 ? red : blue));
  writeFileSync(path.join(source, 'phone.jpg'), withOrientation(stored, 6));

  await page.click(app, { css: '[data-testid="drop-zone"]' });
  await chooser.openAll(source, ['phone.jpg']);
  await page.waitForText(app, '[data-testid="tool-area"]', /1 image/);
  const card = await app.execute(`return document.querySelector('[data-testid="image-entry"]').innerText.replace(/\\s+/g, ' ').trim();`);
  assert.match(card, /^phone\.jpg 32×64 · /);

  const target = path.join(folder('phone pdf'), 'phone.pdf');
  await page.click(app, { role: 'button', name: 'Save as one PDF — 1 image' });
  await chooser.save(target);
  await page.waitForText(app, STATUS_BAR, /^Conversion complete · phone\.pdf Show in folder$/);
  assert.deepEqual(pdfPages(target), [[32, 64, 'jpeg']]);
  const ppm = execFileSync('pdftoppm', ['-r', '72', '-singlefile', target]);
  const start = ppm.length - 32 * 64 * 3;
  const at = (x, y) => [...ppm.subarray(start + 3 * (y * 32 + x), start + 3 * (y * 32 + x) + 3)];
  const colour = ([r, , b]) => (r > 200 && b < 60 ? 'red' : b > 200 && r < 60 ? 'blue' : 'other');
  assert.deepEqual([at(8, 16), at(24, 16), at(8, 48), at(24, 48)].map(colour), ['blue', 'red', 'blue', 'blue']);
  await page.click(app, { role: 'button', name: 'Clear all' });
  await page.find(app, { css: '[data-testid="drop-zone"]' });
});

test('a 5-page PDF exports to PNG and to JPEG at 150 dpi, one progress event per page in order', async () => {
  const sizes = [
    [612, 792],
    [432, 288],
    [300, 500],
    [595, 842],
    [200, 200],
  ];
  const input = path.join(folder('survey'), 'survey.pdf');
  writeFileSync(input, makeSizedPagesPdf(sizes));
  await page.click(app, { css: '[role="radio"]', name: /^PDF → Images/ });
  await loadPdf(app, input, 5);
  assert.equal(await app.execute(`return document.querySelector('#convert-base-name').value;`), 'survey');
  assert.match(await app.execute(`return document.querySelector('[aria-label="Resolution"] [aria-checked="true"]').innerText;`), /^150 DPI\s/);

  for (const [format, label, ext, kind] of [
    ['PNG', /^PNG/, 'png', 'png'],
    ['JPG', /^JPG/, 'jpg', 'jpeg'],
  ]) {
    await page.click(app, { css: '[role="radio"]', name: label });
    await page.waitForText(app, '[data-testid="naming-hint"]', new RegExp(`^Files will be named: survey_page_001\\.${ext}, survey_page_002\\.${ext}, etc\\.$`));
    await recordEvents();
    const out = folder(`pages ${format}`);
    await page.click(app, { role: 'button', name: `Export 5 pages as ${format}` });
    await chooser.folder(out);
    const status = await page.waitForText(app, STATUS_BAR, /^Conversion complete · /, { timeout: 30000 });

    const names = [1, 2, 3, 4, 5].map((n) => `survey_page_00${n}.${ext}`);
    assert.deepEqual(readdirSync(out).sort(), names, format);
    const total = names.reduce((sum, name) => sum + statSync(path.join(out, name)).size, 0);
    assert.equal(status, `Conversion complete · 5 images (${shownSize(total)}) Show in folder`);
    assert.equal(
      await app.execute(`return document.querySelector('[data-testid="export-result"]').innerText.replace(/\\s+/g, ' ').trim();`),
      `5 pages exported Total size: ${shownSize(total)} · ${format} at 150 DPI`,
    );
    names.forEach((name, i) => {
      assert.deepEqual(imageSize(readFileSync(path.join(out, name))), { kind, width: pixels(sizes[i][0], 150), height: pixels(sizes[i][1], 150) }, name);
    });
    assert.deepEqual(
      await app.execute('return window.__events;'),
      [1, 2, 3, 4, 5].map((n) => ['convert-progress', { currentPage: n, totalPages: 5 }]),
      format,
    );
  }
  // The renderer's rule itself: 612 x 792 points at 150 dpi.
  assert.deepEqual([pixels(612, 150), pixels(792, 150)], [1275, 1649]);
  await removePdf(app, input);
});

test('a one-page PDF is saved as an image under the name chosen in the save dialog', async () => {
  const dir = folder('single');
  const input = path.join(dir, 'Report.PDF');
  writeFileSync(input, makeSizedPagesPdf([[432, 288]]));
  // A file of the name the export would write on its own stays as it is.
  const bystander = path.join(dir, 'Report_page_001.jpg');
  writeFileSync(bystander, 'not an image');
  await loadPdf(app, input, 1);
  assert.equal(await app.execute(`return document.querySelector('#convert-base-name').value;`), 'Report');

  const target = path.join(dir, 'cover.jpg');
  await tapCalls(app);
  await page.click(app, { role: 'button', name: 'Save as JPG' });
  await chooser.save(target);
  await page.waitForText(app, STATUS_BAR, /^Conversion complete · cover\.jpg Show in folder$/, { timeout: 30000 });
  const [dialog] = (await tappedCalls(app)).filter((c) => c.key === 'plugin:dialog|save');
  assert.equal(dialog.args.options.defaultPath, 'Report_page_001.jpg');
  assert.deepEqual(dialog.args.options.filters, [{ name: 'JPEG Images', extensions: ['jpg', 'jpeg'] }]);

  assert.deepEqual(imageSize(readFileSync(target)), { kind: 'jpeg', width: pixels(432, 150), height: pixels(288, 150) });
  assert.deepEqual(readdirSync(dir).sort(), ['Report.PDF', 'Report_page_001.jpg', 'cover.jpg']);
  assert.equal(readFileSync(bystander, 'utf8'), 'not an image');
  assert.match(
    await app.execute(`return document.querySelector('[data-testid="export-result"]').innerText.replace(/\\s+/g, ' ').trim();`),
    /^1 page exported Total size: .* · JPG at 150 DPI$/,
  );
  await removePdf(app, input);
});

test('the window closes and the program ends with 0', async () => {
  await app.closeWindow();
  assert.equal(await app.exitCode(), 0);
});
