// A small W3C WebDriver client for desktop tests: starts WebKitWebDriver, which starts the real
// program with its automation switch, and speaks the protocol with plain fetch.
//
//   import { startFolvane } from './lib/webdriver.mjs';
//   const app = await startFolvane();             // FOLVANE_PROGRAM or the given program
//   await app.waitForPage();                       // loaded, with the shell's bridge object
//   const title = await app.execute('return document.title');
//   await app.closeWindow();                      // the window closes, the program exits
//   assert.equal(await app.exitCode(), 0);
//   await app.stop();                             // always, e.g. in a finally block
//
// Run under `xvfb-run -a` with GSETTINGS_BACKEND=memory and NO_AT_BRIDGE=1. Each started program
// gets its own XDG data folder (so tests never share local storage) unless `dataHome` is passed,
// which lets a test restart the program on the same data. Caches are shared within one test
// process unless `cacheHome` is passed. `env` adds to the program's environment (a session bus,
// say).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const AUTOMATION_SWITCH = '--automation';
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class WebDriverError extends Error {
  constructor(method, url, status, value) {
    super(`${method} ${url} -> ${status}: ${value?.error ?? ''} ${value?.message ?? JSON.stringify(value)}`);
    this.status = status;
    this.value = value;
  }
}

// One WebKitWebDriver process.
export class Driver {
  static async start({ env = process.env } = {}) {
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    const driver = new Driver(`http://127.0.0.1:${port}`, child, () => output);
    for (let i = 0; i < 100; i++) {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended: ${output}`);
      try {
        const status = await driver.request('GET', '/status');
        if (status?.ready !== false) return driver;
      } catch {
        // not listening yet
      }
      await sleep(50);
    }
    child.kill();
    throw new Error(`WebKitWebDriver did not start: ${output}`);
  }

  constructor(url, child, output) {
    this.url = url;
    this.child = child;
    this.output = output;
  }

  async request(method, route, body) {
    const url = this.url + route;
    const response = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    const value = text ? JSON.parse(text).value : null;
    if (!response.ok) throw new WebDriverError(method, route, response.status, value);
    return value;
  }

  async stop() {
    if (this.child.exitCode !== null) return;
    this.child.kill('SIGTERM');
    await new Promise((resolve) => this.child.once('exit', resolve));
  }
}

// One session: the program started by the driver, driven through its main window.
export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  static async create(driver, { binary, args = [] }) {
    const value = await driver.request('POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } },
      },
    });
    return new Session(driver, value.sessionId);
  }

  cmd(method, route, body) {
    return this.driver.request(method, `/session/${this.id}${route}`, body);
  }

  url() {
    return this.cmd('GET', '/url');
  }
  title() {
    return this.cmd('GET', '/title');
  }
  windowRect() {
    return this.cmd('GET', '/window/rect');
  }
  setWindowRect(rect) {
    return this.cmd('POST', '/window/rect', rect);
  }
  // `script` is a function body; `arguments` holds `args`.
  execute(script, ...args) {
    return this.cmd('POST', '/execute/sync', { script, args });
  }
  // The last of `arguments` is the callback that ends the script.
  executeAsync(script, ...args) {
    return this.cmd('POST', '/execute/async', { script, args });
  }
  async find(css) {
    const element = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return element[ELEMENT];
  }
  click(elementId) {
    return this.cmd('POST', `/element/${elementId}/click`, {});
  }
  text(elementId) {
    return this.cmd('GET', `/element/${elementId}/text`);
  }
  // PNG bytes of the page.
  async screenshot() {
    return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
  }
  closeWindow() {
    return this.cmd('DELETE', '/window');
  }
  async delete() {
    try {
      await this.driver.request('DELETE', `/session/${this.id}`);
    } catch {
      // the program may already be gone
    }
  }

  // Polls `expression` (a JavaScript expression) until it is truthy.
  async waitFor(expression, { timeout = 20000, interval = 100 } = {}) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      try {
        last = await this.execute(`return (${expression});`);
        if (last) return last;
      } catch (e) {
        last = e;
      }
      await sleep(interval);
    }
    throw new Error(`timed out waiting for ${expression} (last: ${last})`);
  }
}

export function programPath() {
  const program = process.env.FOLVANE_PROGRAM;
  if (!program) throw new Error('FOLVANE_PROGRAM is not set');
  return program;
}

// Programs started by one test process share a cache folder, so Mesa compiles WebKit's shaders
// once per test file rather than once per start.
let sharedCache;
// Removes a scratch folder that WebKit's helper processes, which end a moment after the program,
// may still be writing into; on a slow machine that moment can pass several seconds. What still
// cannot be removed then is only a leftover temporary folder, not a failure of the test.
export function removeWhenReleased(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  } catch (e) {
    console.warn(`could not remove ${dir}: ${e.message}`);
  }
}

// `pid` and every process below it.
function processTree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) {
    let children = '';
    try {
      children = execFileSync('pgrep', ['-P', String(all[i])], { encoding: 'utf8' });
    } catch {
      // pgrep exits 1 when there are none
    }
    all.push(...children.split('\n').filter(Boolean).map(Number));
  }
  return all;
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

// Waits (bounded) for the processes to end; what is left then is killed.
async function ended(pids, timeout = 15000) {
  const end = Date.now() + timeout;
  while (pids.some(alive) && Date.now() < end) await sleep(100);
  for (const pid of pids.filter(alive)) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {
      // ended meanwhile
    }
  }
}

export function sharedCacheHome() {
  if (!sharedCache) {
    sharedCache = mkdtempSync(path.join(tmpdir(), 'folvane-cache-'));
    process.once('exit', () => {
      try {
        rmSync(sharedCache, { recursive: true, force: true, maxRetries: 10 });
      } catch {
        // a helper process of the last program is still writing; the folder is only a cache
      }
    });
  }
  return sharedCache;
}

// Starts the program under a driver. The program runs through exit-recorder.sh, so its process
// id and, once it has ended, its exit code can be read.
export async function startFolvane({ program = programPath(), dataHome, cacheHome, env: extraEnv = {} } = {}) {
  const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-desktop-'));
  const exitFile = path.join(scratch, 'exit-code');
  const pidFile = path.join(scratch, 'pid');
  const env = {
    ...process.env,
    GSETTINGS_BACKEND: 'memory',
    NO_AT_BRIDGE: '1',
    XDG_DATA_HOME: dataHome ?? path.join(scratch, 'data'),
    XDG_CACHE_HOME: cacheHome ?? sharedCacheHome(),
    FOLVANE_EXIT_FILE: exitFile,
    FOLVANE_PID_FILE: pidFile,
    ...extraEnv,
  };
  const driver = await Driver.start({ env });
  let session;
  try {
    session = await Session.create(driver, {
      binary: path.join(here, 'exit-recorder.sh'),
      args: [program, AUTOMATION_SWITCH],
    });
  } catch (e) {
    await driver.stop();
    throw new Error(`${e.message}\n${driver.output()}`);
  }
  session.exitCode = async ({ timeout = 10000 } = {}) => {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      if (existsSync(exitFile)) {
        const text = readFileSync(exitFile, 'utf8').trim();
        if (text) return Number(text);
      }
      await sleep(50);
    }
    return null;
  };
  // The page has loaded and the shell's bridge object is in it: the window is ready to use.
  session.waitForPage = (options) =>
    session.waitFor('document.readyState === "complete" && !!window.__FOLVANE_BRIDGE__', options);
  // The program's process id (not the driver's or the recorder's) and when it was started.
  session.pid = () => Number(readFileSync(pidFile, 'utf8').trim().split(' ')[0]);
  session.startedAt = () => Number(readFileSync(pidFile, 'utf8').trim().split(' ')[1]);
  session.stop = async () => {
    // The program and WebKit's helper processes under it, noted before they start to end.
    let processes = [];
    try {
      processes = processTree(session.pid());
    } catch {
      // the program never wrote its id: nothing of it to wait for
    }
    await session.delete();
    await driver.stop();
    await ended(processes);
    removeWhenReleased(scratch);
  };
  return session;
}
