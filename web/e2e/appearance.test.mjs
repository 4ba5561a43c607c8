import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, test } from 'node:test';
import { startBrowser } from './harness.mjs';

const rootVar = (page, name) => page.evaluate((n) => document.documentElement.style.getPropertyValue(n), name);
const dataTheme = (page) => page.evaluate(() => document.documentElement.dataset.theme);
const cardLabels = (page) =>
  page.getByTestId('tool-grid').getByRole('button').evaluateAll((cards) => cards.map((c) => c.querySelector('div').textContent));

// Records every transition that starts and every layout shift from the very start of the page.
const recordStart = () => {
  window.__transitions = [];
  window.__shifts = [];
  addEventListener('transitionrun', (e) => window.__transitions.push(e.propertyName), true);
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__shifts.push(entry.value);
  }).observe({ type: 'layout-shift', buffered: true });
};

describe('appearance', () => {
  let browser;
  let page;
  before(async () => {
    browser = await startBrowser({ initScript: recordStart });
  });
  after(() => browser.close());
  beforeEach(async () => {
    page = await browser.newPage();
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.getByTestId('tool-grid').waitFor();
  });

  async function save() {
    await page.getByRole('button', { name: 'Save appearance settings' }).click();
    await page.getByRole('dialog').getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Saved!').waitFor();
  }

  test('starts in Light, Default and English with nothing saved', async () => {
    assert.equal(await dataTheme(page), 'light');
    assert.equal(await rootVar(page, '--color-bg'), '#F5F8FF');
    assert.match(await rootVar(page, '--font-family'), /^Inter, ui-sans-serif/);
    assert.deepEqual(await cardLabels(page), ['Merge', 'Organise', 'Compress', 'Convert']);
    assert.deepEqual(page.problems, []);
  });

  test('choices apply at once and are gone after a reload unless saved', async () => {
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await page.getByRole('button', { name: 'Dracula' }).click();
    assert.equal(await page.getByRole('dialog').count(), 0, 'a theme choice closes the popover');
    assert.equal(await dataTheme(page), 'dracula');
    // Colours fade over 0.15 s; the header settles on Dracula's surface.
    await page.waitForFunction(() => getComputedStyle(document.querySelector('header')).backgroundColor === 'rgb(54, 57, 73)');

    await page.getByRole('button', { name: 'Choose font' }).click();
    await page.getByRole('button', { name: 'Serif', exact: true }).click();
    assert.match(await rootVar(page, '--font-family'), /^Georgia/);

    await page.getByRole('button', { name: 'Choose language' }).click();
    await page.getByRole('button', { name: '日本語' }).click();
    assert.deepEqual(await cardLabels(page), ['結合', '整理', '圧縮', '変換']);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');

    await page.reload();
    await page.getByTestId('tool-grid').waitFor();
    assert.equal(await dataTheme(page), 'light');
    assert.match(await rootVar(page, '--font-family'), /^Inter/);
    assert.deepEqual(await cardLabels(page), ['Merge', 'Organise', 'Compress', 'Convert']);
    assert.deepEqual(page.problems, []);
  });

  test('Save stores theme, font and language, and the next start uses them without a fade', async () => {
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await page.getByRole('button', { name: 'Nord' }).click();
    await page.getByRole('button', { name: 'Choose font' }).click();
    await page.getByRole('button', { name: 'Dyslexic' }).click();
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Choose language' }).click();
    await page.getByRole('button', { name: 'Français' }).click();

    await page.getByRole('button', { name: 'Enregistrer les réglages d’apparence' }).click();
    await page.getByText('Actuel : thème Nord, police Dyslexic, Français').waitFor();
    await page.getByRole('dialog').getByRole('button', { name: 'Enregistrer', exact: true }).click();
    await page.getByText('Enregistré !').waitFor();
    assert.deepEqual(
      await page.evaluate(() => ['theme', 'font', 'language'].map((k) => localStorage.getItem(`folvane-${k}-saved`))),
      ['nord', 'dyslexic', 'fr'],
    );
    await page.getByRole('dialog').waitFor({ state: 'detached', timeout: 10000 });

    await page.reload();
    await page.getByTestId('tool-grid').waitFor();
    await page.waitForTimeout(400);
    assert.equal(await dataTheme(page), 'nord');
    assert.match(await rootVar(page, '--font-family'), /^"OpenDyslexic"/);
    assert.deepEqual(await cardLabels(page), ['Fusionner', 'Organiser', 'Compresser', 'Convertir']);
    assert.deepEqual(await page.evaluate(() => window.__transitions), [], 'nothing fades in at start-up');
    assert.deepEqual(await page.evaluate(() => window.__shifts.filter((v) => v > 0)), [], 'no layout shift while the font loads');
    assert.equal(
      await page.evaluate(() => document.fonts.check('700 16px OpenDyslexic') && document.fonts.check('400 16px OpenDyslexic')),
      true,
    );

    await page.getByRole('button', { name: 'Choisir la langue' }).click();
    assert.equal(await page.getByRole('button', { name: 'Français' }).getAttribute('aria-current'), 'true');
    assert.deepEqual(page.problems, []);
  });

  test('the light/dark toggle goes from any dark theme to Light and any light one to Dark', async () => {
    const toggle = (name) => page.getByRole('button', { name });
    await toggle('Switch to dark mode').click();
    assert.equal(await dataTheme(page), 'dark');
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await page.getByRole('button', { name: 'Nord' }).click();
    await toggle('Switch to light mode').click();
    assert.equal(await dataTheme(page), 'light');
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await page.getByRole('button', { name: 'Sakura' }).click();
    await toggle('Switch to dark mode').click();
    assert.equal(await dataTheme(page), 'dark');
  });

  test('accent buttons carry dark text in Nord and Midnight, white elsewhere', async () => {
    for (const [theme, expected] of [['Nord', 'rgb(46, 52, 64)'], ['Midnight', 'rgb(2, 6, 23)'], ['Evergreen', 'rgb(255, 255, 255)']]) {
      await page.getByRole('button', { name: 'Choose theme' }).click();
      await page.getByRole('button', { name: theme, exact: true }).click();
      await page.getByRole('button', { name: 'Save appearance settings' }).click();
      const button = await page.getByRole('dialog').getByRole('button', { name: 'Save', exact: true }).elementHandle();
      await page.waitForFunction(([b, want]) => getComputedStyle(b).color === want, [button, expected]);
      await page.keyboard.press('Escape');
    }
  });

  test('"Saved!" closes the popover after 2000 ms, or at once on a second press', async () => {
    page = await browser.newPage('', { beforeGoto: (p) => p.clock.install() });
    // Stop the flow of time so each step below moves it by exactly the given amount.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    await save();
    await page.clock.runFor(1999);
    assert.equal(await page.getByText('Saved!').count(), 1);
    await page.clock.runFor(1);
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await save();
    await page.getByRole('button', { name: 'Save appearance settings' }).click();
    assert.equal(await page.getByRole('dialog').count(), 0);
    await page.getByRole('button', { name: 'Save appearance settings' }).click();
    await page.getByText('Save appearance settings?').waitFor();
    await page.clock.runFor(5000);
    assert.equal(await page.getByText('Save appearance settings?').count(), 1, 'the dropped timer closes nothing');
  });

  test('Cancel closes without storing; the line names the current choices', async () => {
    await page.getByRole('button', { name: 'Choose theme' }).click();
    await page.getByRole('button', { name: 'Catppuccin Latte' }).click();
    await page.getByRole('button', { name: 'Save appearance settings' }).click();
    await page.getByText('Current: Catppuccin Latte theme, Default font, English').waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    assert.equal(await page.getByRole('dialog').count(), 0);
    assert.equal(await page.evaluate(() => localStorage.length), 0);
  });

  test('the language menu shows the eight languages with their flags', async () => {
    await page.getByRole('button', { name: 'Choose language' }).click();
    const rows = page.getByRole('dialog').getByRole('button');
    assert.deepEqual(await rows.allInnerTexts(), ['English', '简体中文', 'Español', 'Português', '日本語', '한국어', 'Deutsch', 'Français']);
    const flags = await page.getByRole('dialog').locator('.fi').evaluateAll((all) =>
      all.map((f) => [f.className, getComputedStyle(f).backgroundImage.startsWith('url('), f.getBoundingClientRect().width]),
    );
    assert.deepEqual(flags.map((f) => f[0]), ['fi fi-us', 'fi fi-cn', 'fi fi-es', 'fi fi-br', 'fi fi-jp', 'fi fi-kr', 'fi fi-de', 'fi fi-fr']);
    assert.ok(flags.every(([, hasImage, width]) => hasImage && width === 20));
    assert.equal(await rows.first().getAttribute('aria-current'), 'true');
  });

  test('a broken saved value starts in the defaults', async () => {
    await page.evaluate(() => {
      localStorage.setItem('folvane-theme-saved', 'Nord');
      localStorage.setItem('folvane-font-saved', 'mono');
      localStorage.setItem('folvane-language-saved', 'en-US');
    });
    await page.reload();
    await page.getByTestId('tool-grid').waitFor();
    assert.equal(await dataTheme(page), 'light');
    assert.match(await rootVar(page, '--font-family'), /^Inter/);
    assert.deepEqual(await cardLabels(page), ['Merge', 'Organise', 'Compress', 'Convert']);
    assert.deepEqual(page.problems, []);
  });
});
