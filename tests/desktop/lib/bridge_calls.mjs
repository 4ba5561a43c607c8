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

// Watches the page's own calls (its fetches to the call scheme) without changing them: for each,
// the command, its arguments, the bytes it sent, and its answer (JSON, or the bytes of a byte
// answer). Bytes are kept as base64; `tappedCalls` returns the record so far.
export function tapCalls(app) {
  return app.execute(`
    if (window.__tapped) { window.__tapped.length = 0; return true; }
    const tapped = (window.__tapped = []);
    const base64 = (buffer) => {
      const bytes = new Uint8Array(buffer);
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(s);
    };
    const original = window.fetch;
    window.fetch = async (input, init = {}) => {
      const url = String(input);
      if (!url.startsWith('folvane-ipc:')) return original(input, init);
      const headers = new Headers(init.headers);
      const raw = headers.get('Content-Type') === 'application/octet-stream';
      const entry = { key: decodeURIComponent(url.slice(url.lastIndexOf('/') + 1)) };
      if (raw) {
        entry.args = JSON.parse(decodeURIComponent(headers.get('Folvane-Args') || '%7B%7D'));
        entry.sent = base64(ArrayBuffer.isView(init.body) ? init.body.slice().buffer : init.body);
      } else if (init.body) {
        entry.args = JSON.parse(new TextDecoder().decode(init.body));
      }
      tapped.push(entry);
      const response = await original(input, init);
      entry.ok = response.ok;
      const body = await response.clone().arrayBuffer();
      if ((response.headers.get('Content-Type') || '').startsWith('application/octet-stream')) entry.answerBytes = base64(body);
      else entry.answer = body.byteLength ? JSON.parse(new TextDecoder().decode(body)) : null;
      return response;
    };
    return true;`);
}

export function tappedCalls(app) {
  return app.execute('return window.__tapped;');
}
