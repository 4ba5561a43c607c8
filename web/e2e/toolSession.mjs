// The set-up the tool screens' browser tests share: one browser and one fixture folder for the
// test file, and a fresh page for every test. Node's test runner gives each test file a process
// of its own, so these bindings belong to the one file that set them up.
import { after, before, beforeEach } from 'node:test';
import { startBrowser } from './harness.mjs';
import { makeFixtureFolder } from './toolFixtures.mjs';

/** Set by the hooks of setUpToolTests: the browser, the fixture folder and the current page. */
export let browser;
export let files;
export let page;

/**
 * Registers the file's hooks. Before all tests: the browser, started with `browserOptions`, the
 * folder of `documents` (name to bytes, or a function of the browser that gives them), then
 * `prepare(browser)`. Before each test: the last page closed, a new one opened, then
 * `eachPage(page)` run on it. A file adds no `before` of its own: the runner starts a file's
 * top-level `before` hooks without waiting for the ones registered earlier.
 */
export function setUpToolTests({ browserOptions, documents = {}, prepare, eachPage } = {}) {
  before(async () => {
    browser = await startBrowser(browserOptions);
    files = await makeFixtureFolder(typeof documents === 'function' ? await documents(browser) : documents);
    await prepare?.(browser);
  });
  after(async () => {
    await browser?.close();
    await files?.cleanup();
  });
  beforeEach(async () => {
    await page?.close();
    page = await browser.newPage();
    await eachPage?.(page);
  });
}
