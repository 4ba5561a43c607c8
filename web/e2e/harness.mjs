// Shared set-up for browser tests: serves the built page from <repo>/dist on 127.0.0.1 and drives
// Debian's Chromium through playwright-core. Every page collects console errors and warnings so a
// test can assert that none happened.
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const distDir = resolve(fileURLToPath(new URL('../../dist', import.meta.url)));
/** The same page built with `--mode e2e`, which adds window.__FOLVANE_TEST__ handles. */
export const hooksDistDir = resolve(fileURLToPath(new URL('./.dist-hooks', import.meta.url)));

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.woff2': 'font/woff2',
  '.wasm': 'application/wasm',
  '.bcmap': 'application/octet-stream',
  '.pfb': 'application/octet-stream',
  '.ttf': 'font/ttf',
  '.icc': 'application/octet-stream',
};

/** Serves `root` on a free port of 127.0.0.1; resolves to { url, close }. */
async function startStaticServer(root = distDir) {
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname);
      // Browsers ask for it on their own; the page has none.
      if (path === '/favicon.ico') {
        response.writeHead(204);
        response.end();
        return;
      }
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': mimeTypes[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

const chromiumArgs = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

/**
 * Starts the server and a fresh browser profile. Returns { url, context, newPage, close }.
 * `newPage()` opens the page (at `path`, default the entry) with console problems collected in
 * `page.problems`.
 */
export async function startBrowser(options = {}) {
  const server = await startStaticServer(options.root);
  const profile = await mkdtemp(join(tmpdir(), 'folvane-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport: options.viewport ?? { width: 1100, height: 760 },
    acceptDownloads: true,
    ...options.contextOptions,
  });
  // The persistent context opens one blank page; tests use their own.
  for (const page of context.pages()) await page.close();

  async function newPage(path = '', { waitFor = '[data-testid="tool-grid"]', beforeGoto } = {}) {
    const page = await context.newPage();
    watchConsole(page);
    if (options.initScript) await page.addInitScript(options.initScript);
    if (beforeGoto) await beforeGoto(page);
    await page.goto(server.url + path);
    if (waitFor) await page.waitForSelector(waitFor);
    return page;
  }

  async function close() {
    await context.close();
    await server.close();
    await rm(profile, { recursive: true, force: true });
  }

  return { url: server.url, context, newPage, close };
}

/** Collects console errors and warnings and uncaught page errors into `page.problems`. */
function watchConsole(page) {
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      page.problems.push(`${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => page.problems.push(`pageerror: ${error.message}`));
  return page;
}

/**
 * Picks up a sortable item from the keyboard (focus, Space) and returns once the drag library
 * has measured where it can go: until then it swallows arrow keys, and a loaded machine can
 * deliver the next key first.
 */
export async function pickUpWithKeyboard(page, handle) {
  await handle.focus();
  await page.keyboard.press('Space');
  // The moved item gets its transform only once its place and its neighbours' are measured.
  await page.waitForFunction(() => {
    for (let el = document.activeElement; el; el = el.parentElement) if (el.style?.transform) return true;
    return false;
  });
}
