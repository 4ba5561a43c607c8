// Page-side cost of moving a document across the native bridge as a JSON number array: writing
// the request body and reading the reply's bytes back, for 20 MB and 100 MB documents, with the
// page's codec (web/src/lib/byteArrayJson.ts) against Array.from + JSON.stringify and
// JSON.parse + Uint8Array.from. Runs the codec in Node's V8 (the engine of the Chromium tests;
// the desktop window runs JavaScriptCore, whose figures come from the desktop benchmark).
//
//   node --expose-gc bench/bridge_codec_bench.mjs [--naive-100]
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../web/package.json', import.meta.url));
const ts = require('typescript');
const source = await readFile(new URL('../web/src/lib/byteArrayJson.ts', import.meta.url), 'utf8');
const { outputText } = ts.transpileModule(source, { compilerOptions: { target: ts.ScriptTarget.ES2022, module: ts.ModuleKind.ES2022 } });
const workDir = await mkdtemp(join(tmpdir(), 'folvane-codec-bench-'));
await writeFile(join(workDir, 'byteArrayJson.mjs'), outputText);
const { encodeJsonBody, parseJsonBody } = await import(pathToFileURL(join(workDir, 'byteArrayJson.mjs')).href);
await rm(workDir, { recursive: true, force: true });

const MB = 1024 * 1024;
const gc = globalThis.gc ?? (() => {});

/** Bytes with the spread of a compressed PDF: mostly three-digit values. */
function documentBytes(size) {
  const bytes = new Uint8Array(size);
  let x = 0x9e3779b9;
  for (let i = 0; i < size; i += 1) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    bytes[i] = x & 0xff;
  }
  return bytes;
}

function measure(label, run) {
  gc();
  const before = process.memoryUsage();
  const started = performance.now();
  const result = run();
  const ms = performance.now() - started;
  const after = process.memoryUsage();
  const grown = (after.heapUsed + after.arrayBuffers - before.heapUsed - before.arrayBuffers) / MB;
  console.log(`  ${label.padEnd(34)} ${ms.toFixed(0).padStart(6)} ms   heap growth after ${grown.toFixed(0).padStart(5)} MB`);
  return result;
}

for (const size of [20 * MB, 100 * MB]) {
  const data = documentBytes(size);
  console.log(`${size / MB} MB document`);
  const body = measure('codec: encode request body', () => encodeJsonBody({ data, preset: 'balanced' }));
  const reply = encodeJsonBody({ originalSize: size, compressedSize: size, percentSaved: 0, data });
  measure('codec: decode reply bytes', () => parseJsonBody(reply, ['data']).data.length);
  if (size === 20 * MB || process.argv.includes('--naive-100')) {
    measure('naive: Array.from + JSON.stringify', () => new TextEncoder().encode(JSON.stringify({ data: Array.from(data), preset: 'balanced' })).length);
    measure('naive: JSON.parse + Uint8Array.from', () => Uint8Array.from(JSON.parse(new TextDecoder().decode(reply)).data).length);
  }
  console.log(`  request body ${(body.length / MB).toFixed(0)} MB (${(body.length / size).toFixed(2)} bytes per byte)`);
}
