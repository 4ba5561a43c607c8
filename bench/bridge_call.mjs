// compress_pdf_bytes "lossless" on a ~20 MB PDF, called from the page in the real window: where
// the wall time goes. The page's share is measured in the page with its own byte-array JSON
// encoder and decoder (web/src/lib/byteArrayJson.ts); the native share with folvane-bench
// compress-call on the same file; the transfer is the call's remainder.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { randomBytes } from 'node:crypto';
import { writePdf } from '../tests/desktop/lib/pdf_documents.mjs';
import { startFolvane } from '../tests/desktop/lib/webdriver.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const build = process.env.FOLVANE_BUILD_DIR ?? path.join(root, 'build');
const runs = Number(process.argv[2] ?? 3);

// Text pages with plain content streams and one unfiltered RGB image of random pixels.
function makePdf(targetBytes) {
  const side = Math.floor(Math.sqrt(targetBytes / 2 / 3));
  const objects = [
    { dict: '<< /Type /Catalog /Pages 2 0 R >>' },
    null, // the page tree, once the pages are known
    { dict: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' },
    {
      dict: `<< /Type /XObject /Subtype /Image /Width ${side} /Height ${side} /ColorSpace /DeviceRGB /BitsPerComponent 8 >>`,
      stream: randomBytes(side * side * 3),
    },
  ];
  const kids = [];
  let textBytes = 0;
  while (textBytes < targetBytes / 2) {
    let text = 'BT /F1 9 Tf 20 780 Td 11 TL\n';
    for (let l = 0; l < 70; l++) text += `(Line ${l} of page ${kids.length + 1}: ${Math.random().toString(36).repeat(3)}) '\n`;
    text += 'ET q 100 0 0 100 400 40 cm /Im1 Do Q\n';
    textBytes += text.length;
    objects.push({ dict: '<< >>', stream: Buffer.from(text, 'latin1') });
    const content = objects.length;
    objects.push({
      dict: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> /XObject << /Im1 4 0 R >> >> /Contents ${content} 0 R >>`,
    });
    kids.push(objects.length);
  }
  objects[1] = { dict: `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>` };
  return writePdf(objects);
}

// The page's encoder and decoder as plain script.
function pageCodec() {
  const require = createRequire(path.join(root, 'web', 'package.json'));
  const ts = require('typescript');
  const source = readFileSync(path.join(root, 'web/src/lib/byteArrayJson.ts'), 'utf8');
  const js = ts.transpileModule(source, { compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ESNext } })
    .outputText.replace(/^export /gm, '').replace(/^Object\.defineProperty\(exports.*$/m, '');
  return `${js}\nwindow.__codec = { encodeJsonBody, parseJsonBody }; return true;`;
}

const scratch = mkdtempSync(path.join(tmpdir(), 'folvane-bridge-bench-'));
const file = path.join(scratch, 'input.pdf');
const pdf = makePdf(20e6);
writeFileSync(file, pdf);
execFileSync('qpdf', ['--check', file], { stdio: 'ignore' });

const native = [];
for (let i = 0; i < runs; i++)
  native.push(JSON.parse(execFileSync(path.join(build, 'bench/folvane-bench'), ['compress-call', file, 'lossless'], { encoding: 'utf8' })));

process.env.FOLVANE_PROGRAM ??= path.join(build, 'folvane');
const app = await startFolvane();
const page = [];
try {
  await app.waitForPage();
  await app.execute(pageCodec());
  await app.execute('window.__input = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0)); return window.__input.length;', pdf.toString('base64'));
  for (let i = 0; i < runs; i++) {
    page.push(
      await app.executeAsync(`
        const done = arguments[arguments.length - 1];
        (async () => {
          const t0 = performance.now();
          const body = window.__codec.encodeJsonBody({ data: window.__input, preset: 'lossless' });
          const t1 = performance.now();
          const response = await fetch('folvane-ipc://localhost/compress_pdf_bytes', {
            method: 'POST', headers: { 'Content-Type': 'application/json' }, body,
          });
          const th = performance.now();
          const bytes = new Uint8Array(await response.arrayBuffer());
          const t2 = performance.now();
          const reply = window.__codec.parseJsonBody(bytes, ['data']);
          const t3 = performance.now();
          done({ ok: response.ok, bodyBytes: body.length, replyBytes: bytes.length, resultBytes: reply.data.length,
                 encodeMs: t1 - t0, callMs: t2 - t1, headersMs: th - t1, bodyMs: t2 - th, decodeMs: t3 - t2, totalMs: t3 - t0 });
        })().catch((e) => done({ error: String(e) }));`),
    );
  }
  await app.closeWindow();
} finally {
  await app.stop();
  rmSync(scratch, { recursive: true, force: true });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const n = (key) => median(native.map((r) => r[key]));
const p = (key) => median(page.map((r) => r[key]));
if (page.some((r) => !r.ok)) throw new Error(JSON.stringify(page));
const transfer = p('callMs') - n('decodeMs') - n('workMs') - n('encodeMs');
const rows = [
  ['page encode', p('encodeMs')],
  ['transfer (both ways)', transfer],
  ['native decode', n('decodeMs')],
  ['work (compress_pdf_bytes_via_temp)', n('workMs')],
  ['native encode', n('encodeMs')],
  ['page decode', p('decodeMs')],
];
console.log(`input ${(pdf.length / 1e6).toFixed(1)} MB PDF, request ${(p('bodyBytes') / 1e6).toFixed(1)} MB JSON, reply ${(p('replyBytes') / 1e6).toFixed(1)} MB JSON (${(p('resultBytes') / 1e6).toFixed(1)} MB PDF); median of ${runs}`);
for (const [name, ms] of rows) console.log(`${name.padEnd(36)} ${ms.toFixed(0).padStart(6)} ms`);
console.log(`  (of the call: ${p('headersMs').toFixed(0)} ms until the reply's headers arrived, ${p('bodyMs').toFixed(0)} ms reading the reply's body)`);
console.log(`${'wall time in the page'.padEnd(36)} ${p('totalMs').toFixed(0).padStart(6)} ms`);
console.log(`native decode again on warm memory: ${n('warmDecodeMs').toFixed(0)} ms (${(p('bodyBytes') / 1e6 / (n('warmDecodeMs') / 1e3)).toFixed(0)} MB/s)`);
console.log(`native decode ${(p('bodyBytes') / 1e6 / (n('decodeMs') / 1e3)).toFixed(0)} MB/s of JSON, native encode ${(p('replyBytes') / 1e6 / (n('encodeMs') / 1e3)).toFixed(0)} MB/s`);
