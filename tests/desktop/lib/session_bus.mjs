// A private D-Bus session bus for one test and a stand-in desktop file manager on it, so a test
// can see what the program asks of the file manager.
//
//   const bus = await startSessionBus();
//   const files = await startFileManagerDouble(bus.address);
//   const app = await startFolvane({ env: { DBUS_SESSION_BUS_ADDRESS: bus.address } });
//   ... const [call] = await files.waitForCalls(1);   // {method, uris, startupId}
//   await files.stop(); await bus.stop();
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const START_TIMEOUT_MS = 10000;
// Debian's own Python, the one python3-gi installs into.
const PYTHON = '/usr/bin/python3';

// Collects a child's output lines; `next()` waits (bounded) for the next unread one.
function lineReader(child, what) {
  const lines = [];
  const waiters = [];
  let partial = '';
  let errors = '';
  child.stderr?.on('data', (d) => (errors += d));
  child.stdout.on('data', (d) => {
    partial += d;
    const parts = partial.split('\n');
    partial = parts.pop();
    lines.push(...parts);
    for (const wake of waiters.splice(0)) wake();
  });
  let read = 0;
  const next = async (timeout) => {
    const end = Date.now() + timeout;
    while (read >= lines.length) {
      if (child.exitCode !== null) throw new Error(`${what} ended (${child.exitCode}): ${errors}`);
      const left = end - Date.now();
      if (left <= 0) throw new Error(`${what} printed nothing within ${timeout} ms: ${errors}`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, Math.min(left, 100));
        waiters.push(() => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    return lines[read++];
  };
  return { next, errors: () => errors };
}

// Ends the child with the test process too, whatever way that ends.
function endWithTest(child) {
  const kill = () => child.kill('SIGTERM');
  process.once('exit', kill);
  child.once('exit', () => process.off('exit', kill));
  return child;
}

async function stopChild(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
}

/** Starts dbus-daemon on its own socket; resolves with {address, stop()}. */
export async function startSessionBus() {
  const daemon = endWithTest(spawn('dbus-daemon', [`--config-file=${path.join(here, 'session-bus.conf')}`, '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  }));
  const output = lineReader(daemon, 'dbus-daemon');
  try {
    const address = (await output.next(START_TIMEOUT_MS)).trim();
    return { address, stop: () => stopChild(daemon) };
  } catch (e) {
    await stopChild(daemon);
    throw e;
  }
}

/**
 * Starts the stand-in file manager on the bus at `address`; resolves once it owns its name with
 * {calls, waitForCalls(count, {timeout}), stop()}. `calls` lists what it was asked, in order.
 */
export async function startFileManagerDouble(address) {
  const child = endWithTest(
    spawn(PYTHON, [path.join(here, 'file_manager_double.py')], {
      env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: address },
      stdio: ['ignore', 'pipe', 'pipe'],
    }),
  );
  const output = lineReader(child, 'the stand-in file manager');
  try {
    const first = await output.next(START_TIMEOUT_MS);
    if (first !== 'ready') throw new Error(`the stand-in file manager said ${first}`);
  } catch (e) {
    await stopChild(child);
    throw e;
  }
  const calls = [];
  return {
    calls,
    async waitForCalls(count, { timeout = 10000 } = {}) {
      const end = Date.now() + timeout;
      while (calls.length < count) {
        let line;
        try {
          line = await output.next(Math.max(0, end - Date.now()));
        } catch (e) {
          throw new Error(`the file manager was asked ${calls.length} times, not ${count} (${e.message})`);
        }
        calls.push(JSON.parse(line));
      }
      return calls.slice(0, count);
    },
    stop: () => stopChild(child),
  };
}
