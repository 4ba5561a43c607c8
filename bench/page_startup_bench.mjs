// Page start-up benchmark: the built page (dist/) in Chromium, from navigation to the first
// contentful paint and to the tool grid being in the document, with nothing saved and with a
// dark theme and the Dyslexic font saved (the one start that waits for font files). Reports the
// layout shift of each start, which should be zero.
//
//   (cd web && npm run build) && node bench/page_startup_bench.mjs [--runs 10]
import { startBrowser } from '../web/e2e/harness.mjs';

const at = process.argv.indexOf('--runs');
const runs = at > 0 ? Number(process.argv[at + 1]) : 10;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const observe = () => {
  window.__shift = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__shift += entry.value;
  }).observe({ type: 'layout-shift', buffered: true });
  new MutationObserver((_, observer) => {
    if (document.querySelector('[data-testid="tool-grid"]')) {
      window.__gridAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
};

const browser = await startBrowser({ initScript: observe });
const scenarios = {
  'nothing saved': {},
  'Midnight + Dyslexic saved': { 'folvane-theme-saved': 'midnight', 'folvane-font-saved': 'dyslexic' },
};
const page = await browser.newPage();
for (const [name, saved] of Object.entries(scenarios)) {
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, saved);
  const fcp = [];
  const grid = [];
  const shift = [];
  for (let run = 0; run < runs; run += 1) {
    await page.reload();
    await page.getByTestId('tool-grid').waitFor();
    await page.waitForTimeout(300);
    const result = await page.evaluate(() => ({
      fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
      grid: window.__gridAt,
      shift: window.__shift,
    }));
    fcp.push(result.fcp);
    grid.push(result.grid);
    shift.push(result.shift);
  }
  console.log(
    `${name}: first contentful paint ${median(fcp).toFixed(0)} ms, grid in document ${median(grid).toFixed(0)} ms ` +
      `(medians of ${runs}), largest layout shift ${Math.max(...shift).toFixed(4)}`,
  );
}
await browser.close();
