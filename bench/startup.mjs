// Start-up figures of the real program under Xvfb, measured as a user would see them:
//   - first paint: from process start to the first screen capture of the window that shows the
//     page's text (dark pixels on the page's light background), polled with xwd;
//   - idle memory: resident set of the program, and with WebKit's helper processes, 3 s later.
// The first start warms Mesa's shader cache and is not counted, as a user's cache would be warm.
// Run through bench/startup.sh.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const program = process.env.FOLVANE_PROGRAM;
const runs = Number(process.argv[2] ?? 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function windowId() {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Folvane$'], { encoding: 'utf8' })
      .split('\n')
      .filter(Boolean)[0];
  } catch {
    return undefined;
  }
}

// Number of near-black pixels in an xwd capture of the window (32 bits per pixel, TrueColor).
function darkPixels(id) {
  let image;
  try {
    image = execFileSync('xwd', ['-id', id, '-silent'], { maxBuffer: 64 << 20 });
  } catch {
    return 0; // the window is not viewable yet
  }
  const header = (i) => image.readUInt32BE(i * 4);
  const [headerSize, bitsPerPixel, colours] = [header(0), header(11), header(19)];
  if (bitsPerPixel !== 32) throw new Error(`xwd: ${bitsPerPixel} bits per pixel`);
  let dark = 0;
  for (let i = headerSize + colours * 12; i + 3 < image.length; i += 4)
    if (image[i] < 0x50 && image[i + 1] < 0x50 && image[i + 2] < 0x50) dark++;
  return dark;
}

function rssKiB(pid) {
  return Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]);
}

function helpers(pid) {
  return readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .flatMap((name) => {
      try {
        const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) !== pid) return [];
        return [{ name: readFileSync(`/proc/${name}/comm`, 'utf8').trim(), rss: rssKiB(Number(name)) }];
      } catch {
        return [];
      }
    });
}

async function start(home) {
  const startedAt = performance.now();
  const child = spawn(program, [], {
    env: { ...process.env, XDG_DATA_HOME: path.join(home, 'data'), XDG_CACHE_HOME: path.join(home, 'cache') },
    stdio: 'ignore',
  });
  let id;
  let painted;
  while (performance.now() - startedAt < 60000) {
    id ??= windowId();
    if (id && darkPixels(id) > 50) {
      painted = performance.now() - startedAt;
      break;
    }
    await sleep(5);
  }
  await sleep(3000);
  const own = rssKiB(child.pid);
  const others = helpers(child.pid);
  child.kill('SIGTERM');
  await new Promise((resolve) => child.once('exit', resolve));
  if (painted === undefined) throw new Error('the page never painted');
  return { painted, own, total: own + others.reduce((sum, h) => sum + h.rss, 0), others };
}

const home = mkdtempSync(path.join(tmpdir(), 'folvane-bench-'));
const mib = (kib) => (kib / 1024).toFixed(1);
try {
  const warm = await start(home);
  console.log(`warm-up (fresh caches): first paint ${warm.painted.toFixed(0)} ms`);
  const results = [];
  for (let i = 0; i < runs; i++) {
    const r = await start(home);
    results.push(r);
    console.log(
      `run ${i + 1}: first paint ${r.painted.toFixed(0)} ms; idle RSS ${mib(r.own)} MiB, with WebKit's ` +
        `processes ${mib(r.total)} MiB (${r.others.map((h) => `${h.name} ${mib(h.rss)}`).join(', ')})`,
    );
  }
  const median = (key) => [...results.map((r) => r[key])].sort((a, b) => a - b)[Math.floor(runs / 2)];
  console.log(
    `median of ${runs}: first paint ${median('painted').toFixed(0)} ms after process start; idle RSS ` +
      `${mib(median('own'))} MiB (program), ${mib(median('total'))} MiB (with WebKit's processes)`,
  );
} finally {
  rmSync(home, { recursive: true, force: true });
}
