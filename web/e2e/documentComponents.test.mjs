// The shared document components in Chromium, on documents made here: intake messages, image
// pages, lazily rendered thumbnails, selection, reordering, preview, split pane and status bar.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { PDFDocument } from 'pdf-lib';
import { pickUpWithKeyboard, startBrowser } from './harness.mjs';
import { bmpImage, encryptedPdf, imageFilters, numberedPdf, truncatedPdf } from './documentFixtures.mjs';

const webDir = fileURLToPath(new URL('..', import.meta.url));
const pageRoot = fileURLToPath(new URL('./.build/components-page', import.meta.url));

let browser;
const fixtures = {};
const b64 = (bytes) => Buffer.from(bytes).toString('base64');

before(async () => {
  execFileSync('npx', ['vite', 'build', '--config', 'e2e/components-page/vite.config.ts'], { cwd: webDir, stdio: 'inherit' });
  browser = await startBrowser({ root: pageRoot });
  const three = await numberedPdf(3);
  fixtures.long = await numberedPdf(120);
  fixtures.three = three;
  fixtures.locked = encryptedPdf(three);
  fixtures.damaged = truncatedPdf(three);
});
after(async () => browser?.close());

const open = (query = '') =>
  browser.newPage(`index.html${query}`, { waitFor: '[data-testid="drop-zone"]' });

/** Drops files on the zone as a person would; `canvas` files are drawn and encoded in the page. */
async function drop(page, files) {
  await page.evaluate(async (items) => {
    const transfer = new DataTransfer();
    for (const item of items) {
      let bytes;
      if (item.canvas) {
        const canvas = document.createElement('canvas');
        canvas.width = item.canvas.width;
        canvas.height = item.canvas.height;
        const g = canvas.getContext('2d');
        g.fillStyle = '#3366cc';
        g.fillRect(0, 0, canvas.width, canvas.height);
        g.fillStyle = '#ffcc00';
        g.fillRect(0, 0, canvas.width / 2, canvas.height / 2);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, item.canvas.format, 0.9));
        bytes = new Uint8Array(await blob.arrayBuffer());
      } else {
        bytes = Uint8Array.from(atob(item.base64), (c) => c.charCodeAt(0));
      }
      transfer.items.add(new File([bytes], item.name, { type: item.type ?? '' }));
    }
    const zone = document.querySelector('[data-testid="drop-zone"]');
    zone.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    zone.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, files);
}

const toasts = (page) => page.locator('[data-variant]').allTextContents();
const documents = (page) => page.getByTestId('documents').locator('li').allTextContents();
const documentCount = (page, n) => page.waitForFunction((count) => window.harness.documents().length === count, n);

async function openLongDocument(query = '', viewport = null) {
  const page = viewport
    ? await browser.newPage(`index.html${query}`, {
        waitFor: '[data-testid="drop-zone"]',
        beforeGoto: (p) => p.setViewportSize(viewport),
      })
    : await open(query);
  await drop(page, [{ name: 'long.pdf', type: 'application/pdf', base64: b64(fixtures.long) }]);
  await documentCount(page, 1);
  await page.getByTestId('documents').getByRole('button').first().click();
  return page;
}

const thumbnails = (page) => page.locator('[data-page-index]');
const scrollGridToEnd = (page) =>
  page.evaluate(() => {
    let el = document.querySelector('[data-page-index]');
    while (getComputedStyle(el).overflowY !== 'auto') el = el.parentElement;
    el.scrollTo(0, el.scrollHeight);
  });

describe('intake', () => {
  test('a mixed drop keeps the good files and names each failure once', async () => {
    const page = await open();
    await drop(page, [
      { name: 'long.pdf', type: 'application/pdf', base64: b64(fixtures.long) },
      { name: 'notes.txt', type: 'text/plain', base64: b64(Buffer.from('hello')) },
      { name: 'locked.pdf', type: 'application/pdf', base64: b64(fixtures.locked) },
      { name: 'cut.pdf', type: '', base64: b64(fixtures.damaged) },
      { name: 'fake.pdf', type: 'application/pdf', base64: b64(Buffer.from('GIF89a not a pdf')) },
      { name: 'empty.pdf', type: 'application/pdf', base64: '' },
      { name: 'slides.key', type: 'application/x-iwork', base64: b64(Buffer.from('zip')) },
    ]);
    await page.waitForFunction(() => document.querySelectorAll('[data-variant]').length === 5);
    assert.deepEqual(await toasts(page), [
      'Unsupported file type. Please use PDF or image files.',
      '"locked.pdf" is password-protected. Please remove the password and try again.',
      '"cut.pdf" appears to be corrupted or is not a valid PDF.',
      '"fake.pdf" does not appear to be a valid PDF file.',
      'This file is empty.',
    ]);
    assert.deepEqual(await documents(page), ['long.pdf · 120 · ' + `${(fixtures.long.length / 1024).toFixed(1)} KB · pdf`]);
  });

  test('a single-file PDF zone takes only the first accepted file', async () => {
    const page = await open('?zone=pdf&multiple=0');
    assert.deepEqual(await page.getByTestId('drop-zone').locator('p').allInnerTexts(), [
      'Drop a PDF file here or click to browse',
      'Accepts .pdf file',
    ]);
    await drop(page, [
      { name: 'photo.png', type: 'image/png', canvas: { width: 4, height: 4, format: 'image/png' } },
      { name: 'three.pdf', type: '', base64: b64(fixtures.three) },
      { name: 'long.pdf', type: '', base64: b64(fixtures.long) },
    ]);
    await documentCount(page, 1);
    assert.deepEqual(await toasts(page), ['Unsupported file type. Please use a PDF file.']);
    assert.match((await documents(page))[0], /^three\.pdf · 3 ·/);
  });

  test('images become one page fitted inside A4, embedded directly or redrawn as PNG', async () => {
    const page = await open('?zone=images');
    await drop(page, [
      { name: 'wide.png', type: 'image/png', canvas: { width: 800, height: 600, format: 'image/png' } },
      // A JPEG behind a .png name: the MIME type decides how it is embedded.
      { name: 'photo.png', type: 'image/jpeg', canvas: { width: 4000, height: 3000, format: 'image/jpeg' } },
      { name: 'tiny.webp', type: 'image/webp', canvas: { width: 10, height: 10, format: 'image/webp' } },
      { name: 'scan.bmp', type: '', base64: b64(bmpImage(40, 30)) },
      { name: 'anim.gif', type: 'image/gif', base64: b64(Buffer.from('GIF89a')) },
    ]);
    await page.waitForFunction(() => window.harness.documents().length + document.querySelectorAll('[data-variant]').length === 5);
    // A GIF passes the images-only zone but is not turned into a page.
    assert.deepEqual(await toasts(page), ['Unsupported file type. Please use a PDF file.']);
    const made = await page.evaluate(() =>
      window.harness.documents().map((d) => ({ name: d.name, type: d.sourceType, pages: d.pageCount, bytes: Array.from(new Uint8Array(d.arrayBuffer)) })),
    );
    const expected = {
      'wide.png': { size: [595, 446.25], filters: ['/FlateDecode'] },
      'photo.png': { size: [595, 446.25], filters: ['/DCTDecode'] },
      'tiny.webp': { size: [7.5, 7.5], filters: ['/FlateDecode'] },
      'scan.bmp': { size: [30, 22.5], filters: ['/FlateDecode'] },
    };
    assert.deepEqual(made.map((d) => d.name), Object.keys(expected));
    for (const doc of made) {
      const pdf = await PDFDocument.load(new Uint8Array(doc.bytes));
      const { width, height } = pdf.getPage(0).getSize();
      assert.deepEqual([doc.type, doc.pages, pdf.getPageCount()], ['image', 1, 1], doc.name);
      assert.ok(Math.abs(width - expected[doc.name].size[0]) < 1e-6 && Math.abs(height - expected[doc.name].size[1]) < 1e-6, `${doc.name}: ${width} x ${height}`);
      assert.deepEqual(await imageFilters(new Uint8Array(doc.bytes)), expected[doc.name].filters, doc.name);
    }
  });

  test('the zone opens the file dialog by click and by keyboard', async () => {
    const page = await open('?zone=pdf');
    for (const opener of [() => page.getByTestId('drop-zone').click(), () => page.getByTestId('drop-zone').press('Enter')]) {
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), opener()]);
      assert.equal(chooser.isMultiple(), true);
      await chooser.setFiles([{ name: 'three.pdf', mimeType: 'application/pdf', buffer: Buffer.from(fixtures.three) }]);
    }
    await documentCount(page, 2);
  });
});

describe('thumbnails and selection', () => {
  test('a long document shows thumbnails in batches as the grid scrolls, opened by the renderer once', async () => {
    // A narrow window, few thumbnails to a row, so that some of the first batch lies beyond the
    // preload distance of the two-row grid.
    const page = await openLongDocument('', { width: 520, height: 420 });
    // A batch is drawn a few rows first, the rest in a render input may interrupt.
    const drawnCount = (count) => page.waitForFunction((n) => document.querySelectorAll('[data-page-index]').length === n, count);
    await drawnCount(50);
    await page.getByText('Loading more thumbnails... (50 of 120)').waitFor();
    // Only pages within 800 px of the grid's visible area are rendered.
    await page.locator('[data-page-index="0"] img').waitFor();
    await page.waitForTimeout(500);
    const far = await page.evaluate(() => {
      let grid = document.querySelector('[data-page-index]');
      while (getComputedStyle(grid).overflowY !== 'auto') grid = grid.parentElement;
      const bound = grid.getBoundingClientRect().bottom + 800;
      return [...document.querySelectorAll('[data-page-index]')]
        .filter((el) => el.getBoundingClientRect().top > bound)
        .map((el) => ({ index: el.dataset.pageIndex, rendered: el.querySelector('img') !== null }));
    });
    assert.ok(far.length > 0, 'no thumbnail lies beyond the preload distance');
    assert.deepEqual(far.filter((t) => t.rendered), []);
    await page.setViewportSize({ width: 1100, height: 760 });

    const scrollToEnd = () => scrollGridToEnd(page);
    await scrollToEnd();
    await page.getByText('Loading more thumbnails... (100 of 120)').waitFor();
    await drawnCount(100);
    // Still 100 a moment later: the next batch waits for the grid to be scrolled again.
    await page.waitForTimeout(300);
    assert.equal(await thumbnails(page).count(), 100);
    await scrollToEnd();
    await drawnCount(120);
    assert.equal(await page.getByText(/Loading more thumbnails/).count(), 0);
    await page.locator('[data-page-index="119"] img').waitFor();
    assert.equal(await page.locator('[data-page-index="119"] img').getAttribute('alt'), 'Page 120');

    const fileId = await page.evaluate(() => window.harness.documents()[0].id);
    assert.equal(await page.evaluate((id) => window.harness.rendererDocId(id), fileId), 'd0');
    assert.deepEqual(page.problems.filter((p) => !p.includes('Warning: ')), []);
  });

  test('pages are chosen by checkbox and by range text', async () => {
    const page = await openLongDocument();
    const selection = async () => JSON.parse(await page.getByTestId('selection').innerText());
    await page.getByText('120 of 120 pages selected').waitFor();

    await page.locator('[data-page-index="4"] [role="checkbox"]').click();
    const field = page.getByPlaceholder('e.g., 2-50, 55, 60-80');
    assert.equal(await field.inputValue(), '1-4, 6-120');
    assert.equal((await selection()).length, 119);
    assert.equal(await page.locator('[data-page-index="4"]').getAttribute('aria-label'), 'Page 5, deselected');
    assert.equal(await page.locator('[data-page-index="4"] [role="checkbox"]').getAttribute('aria-checked'), 'false');

    const cases = [
      ['1-3, 5', [0, 1, 2, 4], null, '4 of 120 pages selected'],
      ['3, 130, 2-200', [2], "Page 130 doesn't exist (document has 120 pages)", '1 of 120 pages selected'],
      ['5-3', [], 'Invalid range: 5-3', '0 of 120 pages selected'],
      ['a, 007', [6], 'Invalid range format', '1 of 120 pages selected'],
      ['   ', [], 'Invalid range format', '0 of 120 pages selected'],
    ];
    for (const [text, indices, error, count] of cases) {
      await field.fill(text);
      assert.deepEqual(await selection(), indices, text);
      assert.equal(await page.getByRole('alert').count(), error ? 1 : 0, text);
      if (error) assert.equal(await page.getByRole('alert').innerText(), error);
      await page.getByText(count).waitFor();
    }

    await page.getByRole('button', { name: 'Remove first page' }).click();
    assert.equal(await field.inputValue(), '2-120');
    assert.deepEqual((await selection()).slice(0, 2), [1, 2]);
    await page.getByRole('button', { name: 'All pages' }).click();
    assert.deepEqual(await selection(), 'all');
    assert.equal(await field.count(), 0);
  });

  test('pages are reordered by keyboard and by pointer', async () => {
    const page = await openLongDocument('?organise=1');
    const order = async () => JSON.parse(await page.getByTestId('order').innerText()).slice(0, 4);

    // The preview is open, as in Organise: its page keys must not act during a keyboard move.
    const preview = page.getByTestId('page-preview');
    await preview.getByText('Page 1 of 120').waitFor();
    await pickUpWithKeyboard(page, page.locator('[data-sortable-page="0"]'));
    await page.waitForSelector('[data-sortable-page="0"][aria-pressed="true"]');
    await page.keyboard.press('ArrowRight');
    // Drop only once the drag library has taken the new place as its target.
    await page.waitForFunction(() =>
      [...document.querySelectorAll('[id^="DndLiveRegion"]')].some((el) => /^Page 1 is over Page 2\.$/.test(el.textContent)),
    );
    await page.keyboard.press('Space');
    await page.waitForFunction(() => JSON.parse(document.querySelector('[data-testid="order"]').textContent)[0] === 1);
    assert.deepEqual(await order(), [1, 0, 2, 3]);
    // Source page 0 is still previewed, now in second place.
    await preview.getByText('Page 2 of 120').waitFor();
    assert.equal(await preview.locator('img').getAttribute('alt'), 'Page 1');

    const from = await page.locator('[data-sortable-page="3"]').boundingBox();
    const to = await page.locator('[data-sortable-page="1"]').boundingBox();
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(from.x + from.width / 2 - 10, from.y + from.height / 2, { steps: 3 });
    await page.mouse.move(to.x + to.width / 2, to.y + to.height / 2, { steps: 10 });
    await page.mouse.up();
    await page.waitForFunction(() => JSON.parse(document.querySelector('[data-testid="order"]').textContent)[0] === 3);
    assert.deepEqual(await order(), [3, 1, 0, 2]);
    // The numbers under the thumbnails follow the output order.
    assert.equal(await page.locator('[data-page-index="3"] span.font-medium').innerText(), '1');

    await page.getByRole('button', { name: 'Reset order' }).click();
    assert.deepEqual(await order(), [0, 1, 2, 3]);
  });

  test('closing a document releases its page images', async () => {
    const page = await openLongDocument();
    await page.locator('[data-page-index="3"] img').waitFor();
    const urls = await page.locator('[data-page-index] img').evaluateAll((imgs) => imgs.map((img) => img.src));
    assert.ok(urls.every((url) => url.startsWith('blob:')));
    const readable = (list) => page.evaluate((l) => Promise.all(l.map((u) => fetch(u).then(() => true, () => false))), list);
    assert.ok((await readable(urls)).every(Boolean));
    await page.getByRole('button', { name: 'close document' }).click();
    assert.ok((await readable(urls)).every((ok) => !ok));
  });
});

describe('preview, split pane and status bar', () => {
  test('zoom widths, page keys, included switch and closing', async () => {
    const page = await openLongDocument();
    await page.locator('[data-page-index="2"]').click();
    const preview = page.getByTestId('page-preview');
    await preview.getByText('Page 3 of 120').waitFor();
    const image = preview.locator('img');
    await image.waitFor();

    const bodyWidth = await preview.evaluate((el) => el.clientWidth);
    await page.waitForFunction((w) => document.querySelector('[data-testid="page-preview"] img')?.getAttribute('width') === String(w), bodyWidth - 32);
    for (const [label, width] of [['75%', 459], ['100%', 612], ['150%', 918]]) {
      await preview.locator('select').selectOption({ label });
      await page.waitForFunction((w) => document.querySelector('[data-testid="page-preview"] img')?.getAttribute('width') === String(w), width);
    }
    // At 150 % the image is wider than the pane and is shown scaled down.
    const shown = await image.boundingBox();
    assert.ok(shown.width <= bodyWidth - 32 + 0.5, `${shown.width} in ${bodyWidth}`);

    await page.keyboard.press('ArrowRight');
    await preview.getByText('Page 4 of 120').waitFor();
    assert.equal(await image.getAttribute('alt'), 'Page 4');

    // Page keys work from a text field, and only move the caret when no page turn is possible.
    await page.locator('[data-page-index="0"] [role="checkbox"]').click();
    const field = page.getByPlaceholder('e.g., 2-50, 55, 60-80');
    await field.focus();
    await field.evaluate((el) => el.setSelectionRange(3, 3));
    await page.keyboard.press('ArrowLeft');
    await preview.getByText('Page 3 of 120').waitFor();
    assert.equal(await field.evaluate((el) => el.selectionStart), 3);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await preview.getByText('Page 1 of 120').waitFor();
    await page.keyboard.press('ArrowLeft');
    assert.equal(await field.evaluate((el) => el.selectionStart), 2);
    assert.equal(await preview.getByRole('button', { name: 'Previous page' }).isDisabled(), true);

    // Page 1 was unticked above.
    await preview.getByRole('button', { name: 'Excluded' }).click();
    await preview.getByRole('button', { name: 'Included' }).waitFor();
    assert.deepEqual(JSON.parse(await page.getByTestId('selection').innerText()).slice(0, 2), [0, 1]);

    await preview.getByRole('button', { name: 'Close preview' }).click();
    assert.equal(await preview.count(), 0);
    // The zoom outlives the preview.
    await page.locator('[data-page-index="1"]').click();
    assert.equal(await preview.locator('select').inputValue(), '150');
  });

  test('Organise-style preview follows the page order and closes by Escape', async () => {
    const page = await openLongDocument('?organise=1');
    const preview = page.getByTestId('page-preview');
    await preview.getByText('Page 1 of 120').waitFor();
    assert.equal(await preview.getByRole('button', { name: 'Close preview' }).count(), 0);

    // The rotate button shows on hover and rotates only; the badge and the preview follow.
    const first = page.locator('[data-sortable-page="0"]');
    await first.hover();
    await first.getByRole('button', { name: 'Rotate 90°' }).click();
    await first.getByText('90°', { exact: true }).waitFor();
    await page.waitForFunction(() => document.querySelector('[data-testid="page-preview"] img')?.style.transform === 'rotate(90deg)');
    assert.equal(await preview.getByText('Page 1 of 120').count(), 1);

    await page.getByRole('button', { name: 'Reverse order' }).click();
    await preview.getByText('Page 120 of 120').waitFor();
    await page.keyboard.press('ArrowLeft');
    await preview.getByText('Page 119 of 120').waitFor();
    assert.equal(await preview.locator('img').getAttribute('alt'), 'Page 2');


    await page.keyboard.press('Escape');
    assert.equal(await preview.count(), 0);
  });

  test('the divider stays between 30 and 70 percent', async () => {
    const page = await openLongDocument();
    await page.locator('[data-page-index="0"]').click();
    const row = await page.getByTestId('split-pane').boundingBox();
    const divider = await page.getByRole('separator').boundingBox();
    const leftShare = async () => (await page.getByTestId('split-left').boundingBox()).width / row.width;
    assert.ok(Math.abs((await leftShare()) - 0.5) < 0.03);
    await page.mouse.move(divider.x + 2, divider.y + divider.height / 2);
    await page.mouse.down();
    await page.mouse.move(row.x - 50, divider.y, { steps: 5 });
    assert.equal(await page.evaluate(() => document.body.style.cursor), 'col-resize');
    assert.ok(Math.abs((await leftShare()) - 0.3) < 0.03, String(await leftShare()));
    await page.mouse.move(row.x + row.width + 50, divider.y, { steps: 5 });
    assert.ok(Math.abs((await leftShare()) - 0.7) < 0.03, String(await leftShare()));
    await page.mouse.up();
    assert.equal(await page.evaluate(() => document.body.style.cursor), '');
  });

  test('status bar: ready, working, complete with show-in-folder, then ready again', async () => {
    const page = await browser.context.newPage();
    await page.clock.install();
    await page.goto(`${browser.url}index.html`);
    const bar = page.locator('[data-state]');
    assert.equal(await bar.innerText(), 'Ready');
    await drop(page, [{ name: 'three.pdf', type: '', base64: b64(fixtures.three) }]);
    await page.getByText('Ready · 1 file loaded').waitFor();
    // From here on time moves only when the test says so.
    await page.clock.pauseAt(Date.now() + 60_000);

    await page.getByRole('button', { name: 'work' }).click();
    assert.equal(await bar.innerText(), 'Merging...');
    await page.getByRole('button', { name: 'finish with path' }).click();
    assert.equal(await bar.innerText(), 'Merged · merged.pdf\nShow in folder');
    await page.getByRole('button', { name: 'Show in folder' }).click(); // does nothing in a browser
    await page.clock.runFor(7900);
    assert.equal(await bar.getAttribute('data-state'), 'complete');
    await page.clock.runFor(200);
    assert.equal(await bar.getAttribute('data-state'), 'ready');

    await page.getByRole('button', { name: 'finish without path' }).click();
    assert.equal(await bar.innerText(), 'Merged · 3 PDFs saved');
    await page.clock.runFor(3100);
    assert.equal(await bar.getAttribute('data-state'), 'ready');

    // Leaving the tool stops the timer; the status is still complete when it is shown again.
    await page.getByRole('button', { name: 'finish without path' }).click();
    await page.getByRole('button', { name: 'toggle tool' }).click();
    await page.clock.runFor(10_000);
    await page.getByRole('button', { name: 'toggle tool' }).click();
    assert.equal(await bar.getAttribute('data-state'), 'complete');
    await page.clock.runFor(3100);
    assert.equal(await bar.getAttribute('data-state'), 'ready');
  });
});
