// A stand-in for the desktop shell in unit tests: installs the bridge object and answers the
// page's calls as the shell would, recording each one.
import { vi } from 'vitest';
import { ARGS_HEADER, BRIDGE_OBJECT_NAME, PIECE_HEADER, type BridgeObject } from '../shell/core';

interface RecordedCall {
  cmd: string;
  /** How many requests the call's body came in. */
  requests: number;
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
  // Bodies arriving in pieces, by call number: what came so far.
  const gathering = new Map<string, Uint8Array[]>();
  const bridge: BridgeObject = { ipcBase: IPC_BASE };
  (window as unknown as Record<string, unknown>)[BRIDGE_OBJECT_NAME] = bridge;

  const realFetch = globalThis.fetch;
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (url.startsWith('data:')) return realFetch(input, init);
    if (!url.startsWith(IPC_BASE) || init?.method !== 'POST') throw new TypeError(`unexpected fetch ${url}`);
    const cmd = decodeURIComponent(url.slice(IPC_BASE.length));
    const headers = new Headers(init.headers);
    if (!(init.body instanceof ArrayBuffer || init.body instanceof Uint8Array)) {
      throw new TypeError('bodies must be ArrayBuffers or Uint8Arrays');
    }
    let bytes = new Uint8Array(init.body);
    let requests = 1;
    const piece = headers.get(PIECE_HEADER);
    if (piece !== null) {
      // As the shell does: the pieces of one call in any order, the last once the others are in;
      // the last is answered with the call's answer, the others with 204.
      const [call, index, count] = piece.split(' ').map(Number);
      const key = `${cmd} ${call}`;
      const soFar = gathering.get(key) ?? new Array<Uint8Array>(count);
      soFar[index] = bytes.slice();
      if (index < count - 1) {
        gathering.set(key, soFar);
        return new Response(null, { status: 204 });
      }
      gathering.delete(key);
      if (soFar.filter(Boolean).length !== count) throw new TypeError(`piece ${piece} came before the others`);
      bytes = new Uint8Array(soFar.reduce((n, p) => n + p.length, 0));
      soFar.reduce((at, p) => (bytes.set(p, at), at + p.length), 0);
      requests = count;
    }
    let args: Record<string, unknown>;
    let body: Uint8Array | undefined;
    if (headers.get('Content-Type') === 'application/octet-stream') {
      body = bytes;
      args = JSON.parse(decodeURIComponent(headers.get(ARGS_HEADER) ?? '%7B%7D'));
    } else {
      // Argument records travel as UTF-8 bytes (document bytes are written into them as numbers).
      args = JSON.parse(new TextDecoder().decode(bytes));
    }
    calls.push({ cmd, requests, args, body });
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
