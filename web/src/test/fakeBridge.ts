// A stand-in for the desktop shell in unit tests: installs the bridge object and answers the
// page's calls as the shell would, recording each one.
import { vi } from 'vitest';
import { ARGS_HEADER, BRIDGE_OBJECT_NAME, type BridgeObject } from '../shell/core';

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
  /** Raw body bytes, for commands that take bytes. */
  body?: Uint8Array;
}

/** Thrown by a handler to make the shell reject with `value`. */
export class Rejection {
  constructor(
    readonly value: unknown,
    readonly status = 500,
  ) {}
}

type Handler = (args: Record<string, unknown>, body?: Uint8Array) => unknown;

const IPC_BASE = 'http://bridge.test/ipc/';

export function installFakeBridge() {
  const handlers = new Map<string, Handler>();
  const calls: RecordedCall[] = [];
  const bridge: BridgeObject = { ipcBase: IPC_BASE };
  (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME] = bridge;

  const realFetch = globalThis.fetch;
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (url.startsWith('data:')) return realFetch(input, init);
    if (!url.startsWith(IPC_BASE) || init?.method !== 'POST') throw new TypeError(`unexpected fetch ${url}`);
    const cmd = decodeURIComponent(url.slice(IPC_BASE.length));
    const headers = new Headers(init.headers);
    let args: Record<string, unknown>;
    let body: Uint8Array | undefined;
    if (headers.get('Content-Type') === 'application/octet-stream') {
      if (!(init.body instanceof ArrayBuffer)) throw new TypeError('byte bodies must be ArrayBuffers');
      body = new Uint8Array(init.body);
      args = JSON.parse(decodeURIComponent(headers.get(ARGS_HEADER) ?? '%7B%7D'));
    } else {
      // Argument records travel as UTF-8 bytes (document bytes are written into them as numbers).
      args = JSON.parse(typeof init.body === 'string' ? init.body : new TextDecoder().decode(init.body as Uint8Array));
    }
    calls.push({ cmd, args, body });
    const handler = handlers.get(cmd);
    if (!handler) return new Response(JSON.stringify(`Command ${cmd} not found`), { status: 404 });
    try {
      const result = await handler(args, body);
      if (result instanceof Uint8Array) return new Response(result as Uint8Array<ArrayBuffer>, { status: 200 });
      return new Response(JSON.stringify(result ?? null), { status: 200 });
    } catch (error) {
      if (error instanceof Rejection) return new Response(JSON.stringify(error.value), { status: error.status });
      throw error;
    }
  });
  vi.stubGlobal('fetch', fetchMock);

  return {
    bridge,
    calls,
    handle(cmd: string, handler: Handler) {
      handlers.set(cmd, handler);
    },
    uninstall() {
      delete (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME];
      vi.unstubAllGlobals();
    },
  };
}
