/**
 * The page's end of the desktop bridge. Every native call and event goes through this file, so
 * the names below are the only place the page knows how the shell is reached.
 *
 * What the page assumes of the shell (keep docs/bridge.md in step):
 * - At document start the shell injects `window.__FOLVANE_BRIDGE__`, an object whose presence
 *   means desktop mode. Its optional `ipcBase` names the call scheme's base URL, ending in "/";
 *   without it the page uses DEFAULT_IPC_BASE.
 * - A call is one `POST` to `ipcBase + encodeURIComponent(cmd)`, so "plugin:fs|read_file" travels
 *   as "plugin%3Afs%7Cread_file". The body is the argument record as JSON
 *   (`Content-Type: application/json`). A command that takes bytes gets them as the raw body
 *   (`application/octet-stream`, an ArrayBuffer or Uint8Array, never a Blob) and the rest of its
 *   arguments as JSON, percent-encoded, in the `Folvane-Args` header.
 * - A body larger than BODY_PIECE_BYTES goes in pieces of that size instead (the last shorter),
 *   each a `POST` with the same URL and headers plus `Folvane-Piece: <call> <index> <count>` (the
 *   call a number of this page's own). Up to two pieces are on their way at once, so they may
 *   arrive out of order; the last goes once the shell has answered all the others (204), and its
 *   answer is the call's. WebKit copies a request body into fresh memory several times, and a
 *   72 MB body took about four times as long in one request as in 4 MiB pieces.
 * - The call scheme is another origin than the page's, so the engine sends a CORS preflight
 *   (OPTIONS, because of the content types and the header above): the shell answers it, and every
 *   answer, with Access-Control-Allow-Origin for the page's origin, and the preflight also with
 *   Access-Control-Allow-Methods: POST and Access-Control-Allow-Headers: Content-Type, Folvane-Args, Folvane-Piece.
 * - A 2xx answer carries the result: JSON, or raw bytes for commands that return bytes. Any other
 *   status carries the rejection value as JSON (a plain text for every failure we know of); the
 *   promise rejects with that value unchanged. A body that is not JSON rejects with its text.
 * - Events: the shell calls `window.__FOLVANE_BRIDGE__.dispatchEvent(name, payload)` on the main
 *   thread; the page installs that function the first time it listens.
 * - The shell may also expose a global API object, `window.__FOLVANE__`; some screens count it as
 *   a second sign of desktop mode.
 *
 * Plug-in calls the page makes (argument record → answer):
 *   plugin:dialog|open          { options: { multiple?, directory?, filters?, defaultPath? } }
 *                               → null | path | [paths]
 *   plugin:dialog|save          { options: { defaultPath?, filters? } } → null | path
 *                               (a filter is { name, extensions: ["pdf", …] }, lower case, no dot)
 *   plugin:fs|read_file         { path } → raw bytes
 *   plugin:fs|write_file        { path } in the header, raw bytes as the body → null
 *   plugin:fs|rename            { oldPath, newPath } → null
 *   plugin:opener|open_url      { url } → null
 *   plugin:opener|reveal_item_in_dir  { paths: [path] } → null
 *   plugin:image|from_bytes     { bytes: [0..255, …] } (PNG) → image handle (a number)
 *   plugin:window|set_icon      { label: "main", value: image handle } → null
 * The program's own commands travel under their bare names with their camel-case records.
 */

import { JsonBodyWriter, parseJsonBody } from '../lib/byteArrayJson';

// Reply keys whose number arrays are document bytes: read straight into a Uint8Array.
const BYTE_REPLY_KEYS = ['data'];

export const BRIDGE_OBJECT_NAME = '__FOLVANE_BRIDGE__';
const GLOBAL_API_NAME = '__FOLVANE__';
const DEFAULT_IPC_BASE = 'folvane-ipc://localhost/';
export const ARGS_HEADER = 'Folvane-Args';
export const PIECE_HEADER = 'Folvane-Piece';
export const BODY_PIECE_BYTES = 4 * 1024 * 1024;

let lastPiecedCall = 0;

export interface BridgeObject {
  ipcBase?: string;
  dispatchEvent?: (event: string, payload: unknown) => void;
}

type BridgeWindow = Window & { [BRIDGE_OBJECT_NAME]?: BridgeObject; [GLOBAL_API_NAME]?: unknown };

function bridgeWindow(): BridgeWindow | undefined {
  return typeof window === 'undefined' ? undefined : (window as BridgeWindow);
}

/** Desktop mode: the shell's bridge object is present. Tested on every call, never cached. */
export function hasBridgeObject(): boolean {
  const w = bridgeWindow();
  return w !== undefined && w[BRIDGE_OBJECT_NAME] != null;
}

/** Desktop mode for screens that also accept the shell's global API object as a sign. */
export function hasShellApi(): boolean {
  const w = bridgeWindow();
  return hasBridgeObject() || (w !== undefined && w[GLOBAL_API_NAME] != null);
}

function bridge(): BridgeObject {
  const object = bridgeWindow()?.[BRIDGE_OBJECT_NAME];
  if (!object) throw 'The desktop bridge is not available';
  return object;
}

export interface InvokeOptions {
  /** Raw bytes to send as the body; `args` then travels in the header. */
  body?: ArrayBuffer | Uint8Array;
  /** The answer is raw bytes, not JSON. */
  bytes?: boolean;
}

/**
 * Calls a command. Resolves with the decoded answer; rejects with the shell's rejection value,
 * which is a plain text, never an Error, so screens show their own fixed failure text.
 */
export async function invoke<T = unknown>(
  cmd: string,
  args: Record<string, unknown> = {},
  options: InvokeOptions = {},
): Promise<T> {
  const url = (bridge().ipcBase ?? DEFAULT_IPC_BASE) + encodeURIComponent(cmd);
  let headers: Record<string, string>;
  let length: number;
  let pieceAt: (index: number) => Uint8Array<ArrayBuffer>;
  if (options.body !== undefined) {
    headers = {
      'Content-Type': 'application/octet-stream',
      [ARGS_HEADER]: encodeURIComponent(JSON.stringify(args)),
    };
    const raw = options.body instanceof ArrayBuffer ? new Uint8Array(options.body) : options.body;
    length = raw.byteLength;
    const bytes = raw as Uint8Array<ArrayBuffer>;
    pieceAt = (index) => bytes.subarray(index * BODY_PIECE_BYTES, (index + 1) * BODY_PIECE_BYTES);
  } else {
    headers = { 'Content-Type': 'application/json' };
    const writer = new JsonBodyWriter(args);
    length = writer.length;
    // Two buffers in turn: a piece is written while the one before is on its way.
    const pieced = length > BODY_PIECE_BYTES;
    const buffers = pieced ? [0, 1].map(() => new Uint8Array(BODY_PIECE_BYTES)) : [];
    pieceAt = (index) => {
      const buffer = buffers[index % 2] ?? new Uint8Array(length);
      return buffer.subarray(0, writer.fill(buffer));
    };
  }

  const response =
    length <= BODY_PIECE_BYTES
      ? await post(url, headers, pieceAt(0))
      : await postInPieces(url, headers, Math.ceil(length / BODY_PIECE_BYTES), pieceAt);

  if (!response.ok) throw await rejectionValue(response);
  if (options.bytes) return new Uint8Array(await response.arrayBuffer()) as T;
  const reply = new Uint8Array(await response.arrayBuffer());
  if (reply.length === 0) return null as T;
  try {
    return parseJsonBody(reply, BYTE_REPLY_KEYS) as T;
  } catch (error) {
    throw String(error);
  }
}

// Sends a body in pieces: two on their way at a time, so the page writes the next piece while
// WebKit carries the one before; a piece's buffer is written again only once its answer is in.
// The last piece, whose answer is the call's, goes once all the others are in.
async function postInPieces(
  url: string,
  headers: Record<string, string>,
  count: number,
  pieceAt: (index: number) => Uint8Array<ArrayBuffer>,
): Promise<Response> {
  const call = (lastPiecedCall += 1);
  const mark = (index: number) => ({ ...headers, [PIECE_HEADER]: `${call} ${index} ${count}` });
  const onTheirWay: Promise<Response>[] = [];
  const accepted = async (answer: Promise<Response>) => {
    const response = await answer;
    if (!response.ok) throw await rejectionValue(response);
  };
  try {
    for (let index = 0; index < count - 1; index += 1) {
      if (onTheirWay.length === 2) await accepted(onTheirWay.shift()!);
      onTheirWay.push(post(url, mark(index), pieceAt(index)));
    }
    while (onTheirWay.length > 0) await accepted(onTheirWay.shift()!);
  } catch (error) {
    for (const answer of onTheirWay) answer.catch(() => {});
    throw error;
  }
  return post(url, mark(count - 1), pieceAt(count - 1));
}

async function post(
  url: string,
  headers: Record<string, string>,
  body: Uint8Array<ArrayBuffer>,
): Promise<Response> {
  try {
    return await fetch(url, { method: 'POST', headers, body });
  } catch (error) {
    throw String(error);
  }
}

async function rejectionValue(response: Response): Promise<unknown> {
  const text = await response.text().catch(() => '');
  try {
    return JSON.parse(text);
  } catch {
    return text || `Request failed with status ${response.status}`;
  }
}

type Handler = (payload: unknown) => void;
const handlers = new Map<string, Set<Handler>>();

function dispatch(event: string, payload: unknown): void {
  for (const handler of [...(handlers.get(event) ?? [])]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`[bridge] listener for "${event}" failed:`, error);
    }
  }
}

export type UnlistenFn = () => void;

/** Listens for a native event until the returned function is called. */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  const object = bridge();
  object.dispatchEvent = dispatch;
  const set = handlers.get(event) ?? new Set<Handler>();
  handlers.set(event, set);
  const entry: Handler = (payload) => handler(payload as T);
  set.add(entry);
  return () => {
    set.delete(entry);
    if (set.size === 0) handlers.delete(event);
  };
}
