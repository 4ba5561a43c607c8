import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { hooksDistDir, startBrowser } from './harness.mjs';

const cardNames = () => ['Merge', 'Organise', 'Compress', 'Convert'];

describe('page shell', () => {
  let browser;
  before(async () => {
    browser = await startBrowser();
    // Links leave the page; answer them here so nothing goes to the network.
    await browser.context.route(/^https:\/\//, (route) => route.fulfill({ contentType: 'text/html', body: '<p>outside</p>' }));
  });
  after(() => browser.close());

  test('the entry document starts with transitions off and an English root', async () => {
    const page = await browser.newPage();
    const html = await (await page.request.get(browser.url)).text();
    assert.match(html, /<html lang="en" class="no-transitions">/);
    assert.match(html, /<div id="root"><\/div>/);
    assert.equal(await page.title(), 'Folvane');
    assert.equal(await page.evaluate(() => document.documentElement.classList.contains('no-transitions')), false);
    assert.equal(await page.evaluate(() => typeof window.__FOLVANE_TEST__), 'undefined', 'no test handles in the shipped page');
    assert.deepEqual(page.problems, []);
  });

  test('cards open, switch and close their tool', async () => {
    const page = await browser.newPage();
    const grid = page.getByTestId('tool-grid');
    assert.deepEqual(await grid.getByRole('button').evaluateAll((cards) => cards.map((c) => c.querySelector('div').textContent)), cardNames());
    assert.equal(await page.getByTestId('tool-area').count(), 0);
    const back = page.getByRole('button', { name: 'Back', exact: true });
    assert.equal(await back.count(), 0);

    await page.getByRole('button', { name: /^Merge/ }).click();
    await page.locator('section[data-tool="merge"]').waitFor();
    assert.equal(await page.getByRole('button', { name: /^Merge/ }).getAttribute('aria-pressed'), 'true');
    assert.equal(await back.count(), 1);

    await page.getByRole('button', { name: /^Compress/ }).click();
    await page.locator('section[data-tool="compress"]').waitFor();
    assert.equal(await page.locator('section[data-tool="merge"]').count(), 0);
    assert.equal(await page.getByRole('button', { name: /^Merge/ }).getAttribute('aria-pressed'), 'false');

    await page.getByRole('button', { name: /^Compress/ }).click();
    await page.getByTestId('tool-area').waitFor({ state: 'detached' });

    await page.getByRole('button', { name: /^Convert/ }).click();
    await back.click();
    await page.getByTestId('tool-area').waitFor({ state: 'detached' });
    assert.deepEqual(page.problems, []);
  });

  test('a tool area fills the height below the grid and the page never scrolls', async () => {
    const page = await browser.newPage();
    await page.getByRole('button', { name: /^Organise/ }).click();
    const box = await page.getByTestId('tool-area').boundingBox();
    const gridBox = await page.getByTestId('tool-grid').boundingBox();
    const viewport = page.viewportSize();
    assert.ok(box.y >= gridBox.y + gridBox.height + 24 - 1, '24 px below the grid');
    assert.ok(box.width <= 672 + 0.5);
    assert.ok(box.y + box.height <= viewport.height, 'inside the window');
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollHeight <= innerHeight), true);
  });

  test('one header popover at a time; Escape and outside presses close it; inside presses keep it', async () => {
    const page = await browser.newPage();
    const dialog = (name) => page.getByRole('dialog', { name });
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await dialog('Choose theme').waitFor();

    await page.getByRole('button', { name: 'Choose language' }).click();
    await dialog('Choose language').waitFor();
    assert.equal(await dialog('Choose theme').count(), 0);

    await page.keyboard.press('Escape');
    await dialog('Choose language').waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Choose font' }).click();
    await dialog('Choose font').getByText('Font', { exact: true }).click();
    assert.equal(await dialog('Choose font').count(), 1, 'a press inside keeps it open');
    await dialog('Choose font').getByRole('button', { name: 'Serif' }).click();
    assert.equal(await dialog('Choose font').count(), 1, 'a font choice keeps it open');

    await page.mouse.click(500, 500);
    await dialog('Choose font').waitFor({ state: 'detached' });

    // The About popover keeps its own state, yet still closes when another opens.
    await page.getByRole('button', { name: 'About Folvane' }).click();
    await dialog('About Folvane').waitFor();
    await page.getByRole('button', { name: 'Save appearance settings' }).click();
    await dialog('Save appearance settings').waitFor();
    assert.equal(await dialog('About Folvane').count(), 0);
    await page.getByRole('button', { name: 'About Folvane' }).click();
    assert.equal(await dialog('Save appearance settings').count(), 0);
    assert.equal(await page.getByRole('dialog').count(), 1);
    assert.deepEqual(page.problems, []);
  });

  test('About shows the version, the shortcuts view and starts in the main view again', async () => {
    const page = await browser.newPage();
    const about = page.getByRole('dialog', { name: 'About Folvane' });
    await page.getByRole('button', { name: 'About Folvane' }).click();
    await about.getByText('v3.0.1').waitFor();
    await about.getByText('Your files never leave your device.').waitFor();
    await about.getByRole('button', { name: 'Keyboard Shortcuts' }).click();
    const rows = await about.locator('kbd').allTextContents();
    assert.deepEqual(rows, ['Ctrl+Z', 'Ctrl+A', 'Delete']);
    await about.getByText('Deselect highlighted page (Organise)').waitFor();
    await about.getByRole('button', { name: 'Back' }).click();
    await about.getByText('v3.0.1').waitFor();

    await about.getByRole('button', { name: 'Keyboard Shortcuts' }).click();
    await page.getByRole('button', { name: 'About Folvane' }).click();
    await page.getByRole('button', { name: 'About Folvane' }).click();
    await about.getByText('v3.0.1').waitFor();
    assert.equal(await about.locator('kbd').count(), 0);
  });

  test('footer and About links open the addresses in a new tab in a browser', async () => {
    const page = await browser.newPage();
    const footer = page.locator('footer');
    assert.match(await footer.innerText(), /Folvane by Brackwater Technologies\s*·\s*Privacy Policy\s*·\s*Terms of Use\s*·\s*v3\.0\.1/);
    const opened = [];
    for (const name of ['Folvane', 'Brackwater Technologies', 'Privacy Policy', 'Terms of Use']) {
      const [tab] = await Promise.all([browser.context.waitForEvent('page'), footer.getByRole('button', { name, exact: true }).click()]);
      await tab.waitForLoadState();
      opened.push(tab.url());
      assert.equal(await tab.evaluate(() => window.opener), null, 'no opener');
      await tab.close();
    }
    assert.equal(new Set(opened).size, 4);
    assert.ok(opened[0].endsWith('/folvane'));
    assert.ok(opened[2].endsWith('/folvane/privacy'));
    assert.ok(opened[3].endsWith('/folvane/terms'));
    assert.equal(new URL(opened[0]).origin, new URL(opened[1]).origin);

    await page.getByRole('button', { name: 'About Folvane' }).click();
    const [tab] = await Promise.all([
      browser.context.waitForEvent('page'),
      page.getByRole('dialog', { name: 'About Folvane' }).getByRole('button', { name: 'Brackwater Technologies' }).click(),
    ]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), opened[1]);
    await tab.close();
    assert.deepEqual(page.problems, []);
  });

  test('a file dropped outside a drop zone is refused and the page stays', async () => {
    const page = await browser.newPage();
    await page.getByRole('button', { name: /^Merge/ }).click();
    const url = page.url();
    const refused = await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(['%PDF-1.7'], 'dropped.pdf', { type: 'application/pdf' }));
      const over = new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true });
      const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
      document.querySelector('header').dispatchEvent(over);
      document.querySelector('main').dispatchEvent(drop);
      return [over.defaultPrevented, drop.defaultPrevented];
    });
    assert.deepEqual(refused, [true, true]);
    assert.equal(page.url(), url);
    await page.locator('section[data-tool="merge"]').waitFor();
  });
});

describe('notices and the error boundary', () => {
  let browser;
  before(async () => {
    browser = await startBrowser({ root: hooksDistDir });
  });
  after(() => browser.close());

  const hooksReady = { waitFor: '[data-testid="tool-grid"]', beforeGoto: (page) => page.clock.install() };

  test('notices stand in order of arrival and leave 5000 ms after they were raised', async () => {
    const page = await browser.newPage('', hooksReady);
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    // Stop the flow of time so each step below moves it by exactly the given amount.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    const toasts = page.locator('[data-variant]');
    await page.evaluate(() => window.__FOLVANE_TEST__.addToast('First problem'));
    await page.clock.runFor(1000);
    await page.evaluate(() => {
      window.__FOLVANE_TEST__.addToast('Saved it', 'success');
      window.__FOLVANE_TEST__.addToast('For your information', 'info');
    });
    assert.deepEqual(await toasts.allInnerTexts(), ['First problem', 'Saved it', 'For your information']);
    assert.deepEqual(await toasts.evaluateAll((all) => all.map((t) => t.dataset.variant)), ['error', 'success', 'info']);

    await page.clock.runFor(3999);
    assert.equal(await toasts.count(), 3);
    await page.clock.runFor(1);
    await page.getByText('First problem').waitFor({ state: 'detached' });
    assert.deepEqual(await toasts.allInnerTexts(), ['Saved it', 'For your information']);

    await toasts.first().getByRole('button', { name: 'Dismiss' }).click();
    assert.deepEqual(await toasts.allInnerTexts(), ['For your information']);
    await page.clock.runFor(1000);
    assert.equal(await toasts.count(), 0);
    assert.deepEqual(page.problems, []);
  });

  test('a tool that throws shows the panel until "Try again", and the rest keeps working', async () => {
    const page = await browser.newPage();
    await page.waitForFunction(() => window.__FOLVANE_TEST__);
    await page.evaluate(() => window.__FOLVANE_TEST__.breakTool('merge', true));
    await page.getByRole('button', { name: /^Merge/ }).click();
    const alert = page.getByRole('alert');
    await alert.getByText('Something went wrong').waitFor();
    await alert.getByText('Please reload the app to continue.').waitFor();

    // Another tool while the panel shows: the same boundary keeps its panel.
    await page.getByRole('button', { name: /^Organise/ }).click();
    await alert.getByText('Something went wrong').waitFor();
    assert.equal(await page.locator('section[data-tool="organise"]').count(), 0);

    await page.getByRole('button', { name: 'Choose language' }).click();
    await page.getByRole('button', { name: 'Deutsch' }).click();
    await alert.getByRole('button', { name: 'Erneut versuchen' }).click();
    await page.locator('section[data-tool="organise"]').waitFor();

    // Closing the tool area discards a caught boundary; the next tool starts fresh.
    await page.getByRole('button', { name: /^Organise|^Organisieren/ }).click();
    await page.getByRole('button', { name: /^Zusammenfügen/ }).click();
    await alert.waitFor();
    await page.evaluate(() => window.__FOLVANE_TEST__.breakTool('merge', false));
    await page.getByRole('button', { name: 'Zurück', exact: true }).click();
    await page.getByRole('button', { name: /^Zusammenfügen/ }).click();
    await page.locator('section[data-tool="merge"]').waitFor();

    const errors = page.problems.filter((p) => !p.includes('merge screen failed to render'));
    assert.deepEqual(
      errors.filter((p) => !/The above error occurred|ErrorBoundary caught/.test(p)),
      [],
    );
  });
});
