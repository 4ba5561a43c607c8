// The page in the real window calls the native commands and the shell's plug-ins over the call
// scheme, and receives the shell's events.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { argumentsJson, call, callWithBytes, recordEvents } from './lib/bridge_calls.mjs';
import { chooser, TITLES } from './lib/chooser.mjs';
import { makeTextPdf } from './lib/pdf_fixture.mjs';
import { startFolvane } from './lib/webdriver.mjs';
import { windowsTitled } from './lib/x11.mjs';

let app;
let scratch;

before(async () => {
  scratch = mkdtempSync(path.join(tmpdir(), 'folvane-bridge-'));
  app = await startFolvane();
  await app.waitForPage();
});

after(async () => {
  await app?.stop();
  rmSync(scratch, { recursive: true, force: true });
});

function pdfPageCount(file) {
  return Number(execFileSync('pdfinfo', [file], { encoding: 'utf8' }).match(/^Pages:\s+(\d+)/m)[1]);
}

test('compress_pdf_bytes returns a smaller valid document with its sizes', async () => {
  const input = makeTextPdf(3);
  const reply = await call(app, 'compress_pdf_bytes', argumentsJson({ data: input, preset: 'lossless' }));
  assert.equal(reply.ok, true, JSON.stringify(reply.value));
  const { originalSize, compressedSize, percentSaved, data } = reply.value;
  assert.equal(originalSize, input.length);
  assert.equal(compressedSize, data.length);
  assert.ok(compressedSize < originalSize / 2, `${compressedSize} of ${originalSize}`);
  assert.ok(Math.abs(percentSaved - (100 * (originalSize - compressedSize)) / originalSize) < 1e-9);
  const output = path.join(scratch, 'compressed.pdf');
  writeFileSync(output, Buffer.from(data));
  execFileSync('qpdf', ['--check', output]);
  assert.equal(pdfPageCount(output), 3);
});

test('two compress_pdf_bytes calls made together both get their replies', async () => {
  const small = makeTextPdf(1);
  const large = makeTextPdf(6);
  const replies = await app.executeAsync(
    `const done = arguments[arguments.length - 1];
     const one = (json) => fetch('folvane-ipc://localhost/compress_pdf_bytes', {
       method: 'POST', headers: { 'Content-Type': 'application/json' }, body: new TextEncoder().encode(json),
     }).then(async (r) => ({ ok: r.ok, value: JSON.parse(await r.text()) }));
     Promise.all([one(arguments[0]), one(arguments[1])]).then((rs) =>
       done(rs.map((r) => ({ ok: r.ok, originalSize: r.value.originalSize }))));`,
    argumentsJson({ data: large, preset: 'balanced' }),
    argumentsJson({ data: small, preset: 'maximum' }),
  );
  assert.deepEqual(replies, [
    { ok: true, originalSize: large.length },
    { ok: true, originalSize: small.length },
  ]);
});

test('images_to_pdf_bytes writes a PDF of one page per image', async () => {
  const output = path.join(scratch, 'images.pdf');
  // Two PNGs drawn by the page itself.
  const reply = await app.executeAsync(
    `const done = arguments[arguments.length - 1];
     const png = async (w, h, color) => {
       const c = document.createElement('canvas'); c.width = w; c.height = h;
       const g = c.getContext('2d'); g.fillStyle = color; g.fillRect(0, 0, w, h);
       const blob = await new Promise((r) => c.toBlob(r, 'image/png'));
       return Array.from(new Uint8Array(await blob.arrayBuffer()));
     };
     (async () => {
       const images = [{ data: await png(40, 30, 'red'), filename: 'a.png' }, [await png(20, 50, 'blue'), 'b.PNG']];
       const r = await fetch('folvane-ipc://localhost/images_to_pdf_bytes', {
         method: 'POST', headers: { 'Content-Type': 'application/json' },
         body: new TextEncoder().encode(JSON.stringify({ images, outputPath: arguments[0] })),
       });
       done({ ok: r.ok, value: JSON.parse(await r.text()) });
     })();`,
    output,
  );
  assert.equal(reply.ok, true, JSON.stringify(reply.value));
  assert.deepEqual(reply.value, { outputPath: output, pageCount: 2, totalSize: statSync(output).size });
  assert.equal(pdfPageCount(output), 2);
});

test('pdf_to_images_bytes writes the pages and sends one convert-progress per page, in order', async () => {
  const outputDir = path.join(scratch, 'pages');
  execFileSync('mkdir', ['-p', outputDir]);
  await recordEvents(app);
  const reply = await call(
    app,
    'pdf_to_images_bytes',
    argumentsJson({ data: makeTextPdf(3, 20), outputDir, format: 'png', dpi: 30, filename: 'report.pdf' }),
  );
  assert.equal(reply.ok, true, JSON.stringify(reply.value));
  assert.deepEqual(
    reply.value.map((p) => [p.pageNumber, p.fileName]),
    [1, 2, 3].map((n) => [n, `report_page_00${n}.png`]),
  );
  for (const page of reply.value) assert.equal(statSync(page.filePath).size, page.fileSize);
  assert.deepEqual(readdirSync(outputDir).sort(), ['report_page_001.png', 'report_page_002.png', 'report_page_003.png']);
  const events = await app.waitFor('window.__events.length >= 3 && window.__events');
  assert.deepEqual(events, [1, 2, 3].map((n) => ['convert-progress', { currentPage: n, totalPages: 3 }]));
});

test('unknown names and bad arguments reject with text', async () => {
  const cases = [
    { key: 'Compress_pdf', args: {}, status: 404, value: 'Command Compress_pdf not found' },
    { key: 'compress_pdf ', args: {}, status: 404, value: 'Command compress_pdf  not found' },
    { key: 'compress', args: {}, status: 404, value: 'Command compress not found' },
    { key: 'compress_pdf', args: {}, match: /`inputPath`.*compress_pdf|inputPath/ },
    {
      key: 'pdf_to_images',
      args: { inputPath: '/nonexistent.pdf', outputDir: '/tmp', format: 'png', dpi: '150' },
      match: /^invalid args `dpi` for command `pdf_to_images`: invalid type: string "150", expected u32$/,
    },
    { key: 'compress_pdf', args: { inputPath: '/nonexistent/in.pdf', outputPath: '/tmp/x.pdf', preset: 'x' }, match: /^Failed to read file: / },
  ];
  for (const c of cases) {
    const reply = await call(app, c.key, c.args);
    assert.equal(reply.ok, false, c.key);
    assert.equal(typeof reply.value, 'string', c.key);
    if (c.status) assert.equal(reply.status, c.status, c.key);
    if (c.value) assert.equal(reply.value, c.value);
    if (c.match) assert.match(reply.value, c.match);
  }
});

test('plug-in commands the window is not granted are refused before they run', async () => {
  const victim = path.join(scratch, 'keep-me.txt');
  writeFileSync(victim, 'still here');
  const cases = [
    ['plugin:fs|remove', { path: victim }, /^Command plugin:fs\|remove not allowed/],
    ['plugin:fs|write_text_file', { path: victim, data: 'gone' }, /not allowed/],
    ['plugin:window|set_title', { label: 'main', value: 'x' }, /not allowed/],
    ['plugin:opener|open_url', { url: 'file:///etc/passwd' }, /^Not allowed to open url/],
    ['plugin:log|log', { level: 1, message: 'x' }, /not allowed/],
  ];
  for (const [key, args, match] of cases) {
    const reply = await call(app, key, args);
    assert.equal(reply.ok, false, key);
    assert.match(reply.value, match, key);
  }
  assert.equal(readFileSync(victim, 'utf8'), 'still here');

  // Granted, but beyond this shell: a clear failure that names the command.
  assert.deepEqual(await call(app, 'plugin:window|current_monitor', { label: 'main' }), {
    ok: false,
    status: 501,
    value: 'Command plugin:window|current_monitor is allowed but not implemented by this shell',
  });
  assert.deepEqual(await call(app, 'plugin:window|title', { label: 'main' }), { ok: true, status: 200, value: 'Folvane' });

  const granted = await call(app, 'plugin:app|version');
  assert.deepEqual(granted, { ok: true, status: 200, value: JSON.parse(readFileSync(new URL('../../config/folvane.json', import.meta.url))).version });
});

test('plugin:fs|write_file then read_file round-trips binary bytes exactly', async () => {
  const bytes = Buffer.alloc(70000);
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7919 + (i >> 8)) & 0xff;
  const file = path.join(scratch, 'round trip ü.bin');
  const written = await callWithBytes(app, 'plugin:fs|write_file', bytes, { path: file });
  assert.deepEqual(written, { ok: true, status: 200, value: null });
  assert.ok(readFileSync(file).equals(bytes));
  const read = await call(app, 'plugin:fs|read_file', { path: file });
  assert.equal(read.ok, true);
  assert.ok(Buffer.from(read.value, 'base64').equals(bytes));
  const missing = await call(app, 'plugin:fs|read_file', { path: path.join(scratch, 'missing.bin') });
  assert.equal(missing.ok, false);
  assert.match(missing.value, /missing\.bin/);
  assert.equal(existsSync(path.join(scratch, 'missing.bin')), false);
});

test('a key the program does not know is answered with the not-found failure, whatever the body', async () => {
  const answers = await app.executeAsync(`
    const done = arguments[arguments.length - 1];
    const call = (key, body, type) =>
      fetch('folvane-ipc://localhost/' + encodeURIComponent(key), {
        method: 'POST', headers: { 'Content-Type': type }, body,
      }).then(async (r) => ({ status: r.status, type: r.headers.get('content-type'), body: await r.json() }),
              (e) => ({ error: String(e) }));
    Promise.all([
      call('no_such_command', '{"inputPath":"/tmp/a.pdf"}', 'application/json'),
      call('no such/command?', new Uint8Array([1, 2, 3]), 'application/octet-stream'),
    ]).then(done);`);
  assert.deepEqual(answers, [
    { status: 404, type: 'application/json', body: 'Command no_such_command not found' },
    { status: 404, type: 'application/json', body: 'Command no such/command? not found' },
  ]);
});

test('a body sent in pieces makes one call; a piece that does not fit is refused', async () => {
  // The page's own bridge sends large bodies this way (the Compress screen's tests do, through
  // the page); here the pieces are made by hand: JSON text padded with spaces to a whole piece.
  const answers = await app.executeAsync(`
    const done = arguments[arguments.length - 1];
    const PIECE = 4 * 1024 * 1024;
    const padded = (text) => { const b = new Uint8Array(PIECE).fill(0x20); b.set(new TextEncoder().encode(text)); return b; };
    const send = (mark, body) =>
      fetch('folvane-ipc://localhost/no_such_command', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'Folvane-Piece': mark },
        body: typeof body === 'string' ? new TextEncoder().encode(body) : body,
      }).then(async (r) => [r.status, await r.text()], (e) => [0, String(e)]);
    (async () => [
      await send('7 0 2', padded('{"inputPath":')),
      await send('7 1 2', '"/tmp/a.pdf"}'),
      await send('8 1 2', '"x"}'),
      await send('9 0 2', 'short'),
      await send('9 two 2', '{}'),
    ])().then(done);`);
  assert.deepEqual(answers, [
    [204, ''],
    [404, '"Command no_such_command not found"'],
    [400, '"Request body piece 1 of 2 came before the others"'],
    [400, '"Request body piece 0 of 2 has the wrong size"'],
    [400, '"Malformed Folvane-Piece header"'],
  ]);
});

test('a save through the real GTK file chooser answers with the typed path', async () => {
  const target = path.join(scratch, 'saved copy.pdf');
  const pending = call(app, 'plugin:dialog|save', {
    options: { defaultPath: 'report.pdf', filters: [{ name: 'PDF Files', extensions: ['pdf'] }] },
  });
  await chooser.save(target);
  assert.deepEqual(await pending, { ok: true, status: 200, value: target });
  assert.deepEqual(windowsTitled(TITLES.save), []);

  // Cancelled: null.
  const cancelled = call(app, 'plugin:dialog|save', { options: {} });
  await chooser.cancel(TITLES.save);
  assert.deepEqual(await cancelled, { ok: true, status: 200, value: null });
});

test('the window closes and the program ends with 0', async () => {
  await app.closeWindow();
  assert.equal(await app.exitCode(), 0);
});
