// Calls made from inside the real window's page straight over the shell's call scheme, as the
// page's own bridge module makes them. Bytes cross the WebDriver connection as base64.

// Runs in the page: one POST, the answer as {ok, status, value} (value: parsed JSON, or base64
// of a byte answer).
const CALL_IN_PAGE = `
const done = arguments[arguments.length - 1];
const [key, json, bodyBase64, argsJson] = arguments;
const headers = {};
let body;
if (bodyBase64 !== null) {
  body = Uint8Array.from(atob(bodyBase64), (c) => c.charCodeAt(0));
  headers['Content-Type'] = 'application/octet-stream';
  if (argsJson !== null) headers['Folvane-Args'] = encodeURIComponent(argsJson);
} else {
  body = new TextEncoder().encode(json);
  headers['Content-Type'] = 'application/json';
}
fetch('folvane-ipc://localhost/' + encodeURIComponent(key), { method: 'POST', headers, body })
  .then(async (r) => {
    const bytes = new Uint8Array(await r.arrayBuffer());
    let value;
    if ((r.headers.get('Content-Type') || '').startsWith('application/octet-stream')) {
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      value = btoa(s);
    } else {
      value = bytes.length ? JSON.parse(new TextDecoder().decode(bytes)) : null;
    }
    done({ ok: r.ok, status: r.status, value });
  })
  .catch((e) => done({ ok: false, status: 0, value: 'fetch failed: ' + e }));
`;

// `args`: the argument object, or a JSON text when the test writes it itself.
export function call(app, key, args = {}) {
  const json = typeof args === 'string' ? args : JSON.stringify(args);
  return app.executeAsync(CALL_IN_PAGE, key, json, null, null);
}

export function callWithBytes(app, key, bytes, args) {
  return app.executeAsync(CALL_IN_PAGE, key, null, Buffer.from(bytes).toString('base64'), JSON.stringify(args));
}

// JSON text of an argument object whose `byteKeys` hold Buffers, written as arrays of numbers.
export function argumentsJson(args) {
  return JSON.stringify(args, (key, value) =>
    value && value.type === 'Buffer' && Array.isArray(value.data) ? value.data : value,
  );
}

// Records every event the shell sends to the page.
export function recordEvents(app) {
  return app.execute(`
    window.__events = [];
    window.__FOLVANE_BRIDGE__.dispatchEvent = (name, payload) => window.__events.push([name, payload]);
    return true;`);
}
