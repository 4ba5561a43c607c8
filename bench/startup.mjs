// Start-up figures of the real program: time from process start to the page's navigation start,
// its script run (DOMContentLoaded) and its load end (fonts and style sheet in, first paint
// follows at the next frame), and resident memory once idle. Run through bench/startup.sh.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { sleep, startFolvane } from '../tests/desktop/lib/webdriver.mjs';

const runs = Number(process.argv[2] ?? 5);
function rssKiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/^VmRSS:\s+(\d+)/m)[1]);
}

function children(pid) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((name) => {
      try {
        const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid;
      } catch {
        return false;
      }
    })
    .map((name) => {
      const child = Number(name);
      return { pid: child, name: readFileSync(`/proc/${child}/comm`, 'utf8').trim(), rss: rssKiB(child) };
    });
}

// One data and cache folder for every run, warmed by a first run that is not counted, as a
// user's would be after the first start (Mesa's shader cache lives there).
const home = mkdtempSync(path.join(tmpdir(), 'folvane-bench-'));
const folders = { dataHome: path.join(home, 'data'), cacheHome: path.join(home, 'cache') };
{
  const warm = await startFolvane(folders);
  await warm.waitFor('document.readyState === "complete"');
  await warm.closeWindow();
  await warm.exitCode();
  await warm.stop();
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
for (let i = 0; i < runs; i++) {
  const app = await startFolvane(folders);
  try {
    const pid = app.pid();
    const started = app.startedAt();
    await app.waitFor('document.readyState === "complete" && document.fonts.status === "loaded"');
    const page = await app.execute(`
      const nav = performance.getEntriesByType('navigation')[0];
      return { origin: performance.timeOrigin, dcl: nav.domContentLoadedEventEnd, load: nav.loadEventEnd };`);
    await sleep(3000);
    const helpers = children(pid);
    const run = {
      navigationStart: page.origin - started,
      scriptRan: page.origin + page.dcl - started,
      loaded: page.origin + page.load - started,
      rssMiB: rssKiB(pid) / 1024,
      totalRssMiB: (rssKiB(pid) + helpers.reduce((sum, c) => sum + c.rss, 0)) / 1024,
      helpers: helpers.map((c) => `${c.name} ${(c.rss / 1024).toFixed(1)} MiB`).join(', '),
    };
    results.push(run);
    console.log(
      `run ${i + 1}: navigation ${run.navigationStart.toFixed(0)} ms, script ran ${run.scriptRan.toFixed(0)} ms, ` +
        `loaded ${run.loaded.toFixed(0)} ms; idle RSS ${run.rssMiB.toFixed(1)} MiB ` +
        `(with WebKit's processes ${run.totalRssMiB.toFixed(1)} MiB: ${run.helpers})`,
    );
    await app.closeWindow();
    const code = await app.exitCode();
    if (code !== 0) throw new Error(`exit code ${code}`);
  } finally {
    await app.stop();
  }
}
rmSync(home, { recursive: true, force: true });
const pick = (key) => median(results.map((r) => r[key]));
console.log(
  `median of ${runs}: navigation start ${pick('navigationStart').toFixed(0)} ms, script ran ` +
    `${pick('scriptRan').toFixed(0)} ms, page loaded ${pick('loaded').toFixed(0)} ms after process start; ` +
    `idle RSS ${pick('rssMiB').toFixed(1)} MiB (program), ${pick('totalRssMiB').toFixed(1)} MiB (with WebKit's processes)`,
);
