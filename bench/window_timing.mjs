// Where one native call's time goes when a tool screen makes it in the real window. The page side
// is watched from outside (this file wraps the page's fetch for the call; the shipped page has no
// hooks); the native side comes from folvane-timed, the program built with its call timing marks,
// which writes one JSON line per call to $FOLVANE_CALL_TIMING_FILE. Both sides use milliseconds
// since the epoch (the page's performance.timeOrigin + now()).
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep } from '../tests/desktop/lib/webdriver.mjs';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const build = path.resolve(process.env.FOLVANE_BUILD_DIR ?? path.join(root, 'build'));

export function timedProgram() {
  const program = path.join(build, 'folvane-timed');
  if (!existsSync(program)) throw new Error(`${program} is missing: cmake --build ${build} --target folvane-timed`);
  return program;
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Installs the watch in the page: a click on a button whose text starts with `buttonPrefix`
// starts a record; the call of `command` marks when it is sent, when its answer's headers and
// body arrive, and when the page is done with the body (the first timer after it, so every
// step the page takes on the answer before it next yields is inside); `shownSelector` marks
// when that element appears.
export function watchCall(app, command, buttonPrefix, shownSelector) {
  return app.execute(
    `const [command, buttonPrefix, shownSelector] = arguments;
     const now = () => performance.timeOrigin + performance.now();
     const bench = (window.__bench = { marks: {} });
     document.addEventListener('click', (event) => {
       const button = event.target.closest('button');
       if (button && button.innerText.trim().startsWith(buttonPrefix)) bench.marks = { click: now() };
     }, true);
     new MutationObserver(() => {
       if (bench.marks.body && !bench.marks.shown && document.querySelector(shownSelector)) bench.marks.shown = now();
     }).observe(document.body, { childList: true, subtree: true });
     const original = window.fetch;
     window.fetch = function (input, init) {
       if (!String(input).endsWith('/' + command)) return original.call(this, input, init);
       // A large body goes in several requests: the first is sent, the last is answered.
       const m = bench.marks;
       m.fetch ??= now();
       m.requestBytes = (m.requestBytes ?? 0) + init.body.byteLength;
       return original.call(this, input, init).then((response) => {
         m.headers = now();
         const read = response.arrayBuffer.bind(response);
         response.arrayBuffer = () => read().then((buffer) => {
           m.body = now();
           m.replyBytes = buffer.byteLength;
           setTimeout(() => { m.decoded = now(); }, 0);
           return buffer;
         });
         return response;
       });
     };
     return true;`,
    command,
    buttonPrefix,
    shownSelector,
  );
}

export async function pageMarks(app, { timeout = 600000 } = {}) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const marks = await app.execute('return window.__bench.marks;');
    if (marks.decoded && marks.shown) return marks;
    await sleep(100);
  }
  throw new Error(`the call did not end within ${timeout} ms`);
}

// The native record of the last call of `command` in the timing file.
export function nativeMarks(file, command) {
  const lines = existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
  const records = lines.map((line) => JSON.parse(line)).filter((r) => r.command === command);
  if (records.length === 0) throw new Error(`no timing record of ${command} in ${file}`);
  return records.at(-1).marks;
}

// The legs of one call, in milliseconds; they add up to the wall time from the click until the
// page is done with the answer.
export function legs(page, native) {
  return {
    'page encode (click to send)': page.fetch - page.click,
    'request transfer': native['body read'] - page.fetch,
    'native decode': native['arguments decoded'] - native['body read'],
    'to the blocking pool': native['work started'] - native['arguments decoded'],
    work: native['work ended'] - native['work started'],
    'native encode': native['reply encoded'] - native['work ended'],
    'reply to the main thread': native['reply handed over'] - native['reply encoded'],
    'reply transfer': page.body - native['reply handed over'],
    'page decode': page.decoded - page.body,
  };
}

export function printLegs(title, runs) {
  const names = Object.keys(runs[0].legs);
  const total = median(runs.map((r) => r.page.decoded - r.page.click));
  const shown = median(runs.map((r) => r.page.shown - r.page.click));
  console.log(`\n${title} (median of ${runs.length})`);
  for (const name of names) {
    const ms = median(runs.map((r) => r.legs[name]));
    console.log(`  ${name.padEnd(30)} ${ms.toFixed(0).padStart(7)} ms  ${((100 * ms) / total).toFixed(0).padStart(3)} %`);
  }
  const transfer = median(runs.map((r) => r.legs['request transfer'] + r.legs['reply transfer']));
  console.log(`  ${'= wall time'.padEnd(30)} ${total.toFixed(0).padStart(7)} ms  (result on screen after ${shown.toFixed(0)} ms)`);
  console.log(`  transfer both ways ${transfer.toFixed(0)} ms; request ${(median(runs.map((r) => r.page.requestBytes)) / 1e6).toFixed(1)} MB of JSON, reply ${(median(runs.map((r) => r.page.replyBytes)) / 1e6).toFixed(1)} MB`);
}
