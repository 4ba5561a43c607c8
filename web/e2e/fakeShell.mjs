// A stand-in for the desktop shell in browser tests: the page gets the bridge object, and its
// calls, which go to `<page origin>/__ipc/<command>`, are answered here and recorded.
export async function installFakeShell(context, handlers = {}) {
  const calls = [];
  await context.addInitScript(() => {
    window.__FOLVANE_BRIDGE__ = { ipcBase: `${location.origin}/__ipc/` };
  });
  await context.route(/\/__ipc\//, async (route) => {
    const request = route.request();
    const cmd = decodeURIComponent(new URL(request.url()).pathname.replace(/^.*\/__ipc\//, ''));
    const headers = await request.allHeaders();
    const raw = request.postDataBuffer() ?? Buffer.alloc(0);
    const call = { cmd, method: request.method() };
    if (headers['content-type'] === 'application/octet-stream') {
      call.args = JSON.parse(decodeURIComponent(headers['folvane-args'] ?? '%7B%7D'));
      call.body = raw;
    } else {
      call.args = JSON.parse(raw.toString('utf8') || '{}');
    }
    calls.push(call);
    const handler = handlers[cmd];
    if (!handler) return route.fulfill({ status: 404, contentType: 'application/json', body: JSON.stringify(`unknown command ${cmd}`) });
    try {
      const result = await handler(call.args, call.body);
      if (Buffer.isBuffer(result)) return route.fulfill({ status: 200, contentType: 'application/octet-stream', body: result });
      return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify(result ?? null) });
    } catch (error) {
      return route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(String(error.message ?? error)) });
    }
  });
  return { calls, handlers };
}
