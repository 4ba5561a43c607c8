// A stand-in for the desktop shell's bridge inside Chromium, for testing the page's desktop road:
// the page sees the bridge object, and its calls are answered here by per-command handlers.
import { readFile } from 'node:fs/promises';

/** Script for startBrowser's `initScript`: the bridge object, with calls sent to /ipc/ on the page's origin. */
export function bridgeInitScript() {
  window.__FOLVANE_BRIDGE__ = { ipcBase: `${location.origin}/ipc/` };
}

/**
 * Answers the page's bridge calls with `handlers[command](args, body)`. A handler returns a JSON
 * value, `{ bytes }` for a raw answer, or `{ reject }` for a rejection. Resolves to the call log.
 */
/**
 * The window-icon calls every page makes a moment after start-up, whenever that moment falls: they
 * are answered here and left out of the record, so a test's list holds only its screen's calls.
 */
const startUpCalls = {
  'plugin:image|from_bytes': () => 1,
  'plugin:window|set_icon': () => null,
};

export async function answerBridgeCalls(page, testHandlers) {
  const calls = [];
  const handlers = { ...startUpCalls, ...testHandlers };
  await page.route('**/ipc/*', async (route) => {
    const request = route.request();
    const command = decodeURIComponent(new URL(request.url()).pathname.split('/ipc/')[1]);
    const body = request.postDataBuffer() ?? Buffer.alloc(0);
    const headers = request.headers();
    const args =
      headers['content-type'] === 'application/json'
        ? JSON.parse(body.toString('utf8'))
        : JSON.parse(decodeURIComponent(headers['folvane-args'] ?? '%7B%7D'));
    if (!(command in startUpCalls)) calls.push({ command, args });
    const handler = handlers[command];
    if (!handler) {
      await route.fulfill({ status: 404, contentType: 'application/json', body: JSON.stringify(`no command ${command}`) });
      return;
    }
    try {
      const answer = await handler(args, body);
      if (answer && answer.reject !== undefined) {
        await route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(answer.reject) });
      } else if (answer && answer.bytes) {
        await route.fulfill({ status: 200, contentType: 'application/octet-stream', body: Buffer.from(answer.bytes) });
      } else {
        await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(answer ?? null) });
      }
    } catch (error) {
      await route.fulfill({ status: 500, contentType: 'application/json', body: JSON.stringify(String(error)) });
    }
  });
  return calls;
}

/** Handlers for the open dialog and file reads: `/in/<name>` reads `files.path(name)`. */
export function fileHandlers(files, answerOpen) {
  return {
    'plugin:dialog|open': ({ options }) => answerOpen(options),
    'plugin:fs|read_file': async ({ path }) => ({ bytes: await readFile(files.path(path.replace(/^\/in\//, ''))) }),
  };
}

/** Sends a native event to the page as the shell would. */
export function emitEvent(page, event, payload) {
  return page.evaluate(([e, p]) => window.__FOLVANE_BRIDGE__.dispatchEvent?.(e, p), [event, payload]);
}
