// Documents cross the native bridge as JSON arrays of byte values. Building that text with
// Array.from + JSON.stringify (or reading it with JSON.parse) holds the document several times
// over as JS numbers and strings; a 100 MB PDF then needs gigabytes. These functions write the
// decimal text straight into one preallocated buffer and read it straight back into bytes.

const COMMA = 0x2c;
const OPEN_BRACKET = 0x5b;
const CLOSE_BRACKET = 0x5d;
const ZERO = 0x30;

// Digits of every byte value, three slots per value, and how many of them are used.
const DIGITS = new Uint8Array(256 * 3);
const DIGIT_COUNT = new Uint8Array(256);
for (let value = 0; value < 256; value += 1) {
  const text = String(value);
  DIGIT_COUNT[value] = text.length;
  for (let i = 0; i < text.length; i += 1) DIGITS[value * 3 + i] = text.charCodeAt(i);
}

/** Length in bytes of the JSON text "[b0,b1,...]" for these bytes. */
function byteArrayJsonLength(bytes: Uint8Array): number {
  let length = 2 + Math.max(bytes.length - 1, 0);
  for (let i = 0; i < bytes.length; i += 1) length += DIGIT_COUNT[bytes[i]];
  return length;
}

// Writes bytes[from..to) into `out` at `at`, each value followed by a comma; returns the offset
// after the last comma. `out` must have room for four bytes per value.
function writeValues(bytes: Uint8Array, from: number, to: number, out: Uint8Array, at: number): number {
  for (let i = from; i < to; i += 1) {
    const value = bytes[i];
    const slot = value * 3;
    // Branches on the digit count only; most bytes of a compressed document have three.
    if (value >= 100) {
      out[at] = DIGITS[slot];
      out[at + 1] = DIGITS[slot + 1];
      out[at + 2] = DIGITS[slot + 2];
      out[at + 3] = COMMA;
      at += 4;
    } else if (value >= 10) {
      out[at] = DIGITS[slot];
      out[at + 1] = DIGITS[slot + 1];
      out[at + 2] = COMMA;
      at += 3;
    } else {
      out[at] = DIGITS[slot];
      out[at + 1] = COMMA;
      at += 2;
    }
  }
  return at;
}

type Piece = string | Uint8Array;

function asBytes(value: unknown): Uint8Array | null {
  if (value instanceof Uint8Array) return value;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  return null;
}

// Splits the JSON text of `value` into plain text runs and byte buffers, in order.
function collectPieces(value: unknown, pieces: Piece[], text: { run: string }): void {
  const bytes = asBytes(value);
  if (bytes) {
    pieces.push(text.run, bytes);
    text.run = '';
    return;
  }
  if (Array.isArray(value)) {
    text.run += '[';
    value.forEach((item, i) => {
      if (i > 0) text.run += ',';
      // JSON.stringify writes null for what has no JSON form inside an array.
      if (item === undefined || typeof item === 'function' || typeof item === 'symbol') {
        text.run += 'null';
      } else {
        collectPieces(item, pieces, text);
      }
    });
    text.run += ']';
    return;
  }
  if (value !== null && typeof value === 'object' && !(value instanceof Date)) {
    text.run += '{';
    let first = true;
    for (const [key, item] of Object.entries(value)) {
      if (item === undefined || typeof item === 'function' || typeof item === 'symbol') continue;
      if (!first) text.run += ',';
      first = false;
      text.run += `${JSON.stringify(key)}:`;
      collectPieces(item, pieces, text);
    }
    text.run += '}';
    return;
  }
  text.run += JSON.stringify(value) ?? 'null';
}

/**
 * The UTF-8 JSON text of `value`, in which every Uint8Array or ArrayBuffer is written as an
 * array of its byte values, handed out piece after piece into the caller's buffers, so that a
 * large body never has to exist whole. Everything else is written as JSON.stringify writes it.
 */
export class JsonBodyWriter {
  /** The whole text's length in bytes. */
  readonly length: number;
  // UTF-8 text runs at even places, byte arrays (written as numbers) at odd ones.
  private readonly parts: Uint8Array[];
  private part = 0;
  // In a text run: the next byte. In a byte array: -1 before its "[", else the next value.
  private index = 0;
  // The bytes of one value that did not fit the last buffer.
  private readonly spill = new Uint8Array(4);
  private spillFrom = 0;
  private spillTo = 0;

  constructor(value: unknown) {
    const pieces: Piece[] = [];
    const text = { run: '' };
    collectPieces(value, pieces, text);
    pieces.push(text.run);
    const encoder = new TextEncoder();
    this.parts = pieces.map((piece) => (typeof piece === 'string' ? encoder.encode(piece) : piece));
    let length = 0;
    this.parts.forEach((part, i) => {
      length += i % 2 === 1 ? byteArrayJsonLength(part) : part.length;
    });
    this.length = length;
  }

  /** Fills `out` with the text's next bytes; returns how many, less than its length only at the end. */
  fill(out: Uint8Array): number {
    let at = 0;
    while (at < out.length) {
      if (this.spillFrom < this.spillTo) {
        out[at++] = this.spill[this.spillFrom++];
        continue;
      }
      if (this.part >= this.parts.length) break;
      const part = this.parts[this.part];
      if (this.part % 2 === 0) {
        const n = Math.min(part.length - this.index, out.length - at);
        out.set(part.subarray(this.index, this.index + n), at);
        at += n;
        this.index += n;
        if (this.index === part.length) this.nextPart();
      } else if (this.index === -1) {
        out[at++] = OPEN_BRACKET;
        this.index = 0;
        if (part.length === 0) this.spillValue(CLOSE_BRACKET, -1);
      } else {
        // The values that surely fit go straight in; the next one goes through the spill, and so
        // does the last, whose comma becomes the closing bracket.
        const last = part.length - 1;
        const to = Math.min(last, this.index + Math.floor((out.length - at) / 4));
        at = writeValues(part, this.index, to, out, at);
        this.index = to;
        if (to === last || out.length - at < 4) {
          this.spillValue(to === last ? CLOSE_BRACKET : COMMA, part[to]);
        }
      }
    }
    return at;
  }

  private nextPart(): void {
    this.part += 1;
    this.index = this.part % 2 === 1 ? -1 : 0;
  }

  // Puts the next value of the current byte array (none for -1) and `end` into the spill.
  private spillValue(end: number, value: number): void {
    let at = 0;
    if (value >= 0) {
      const digits = DIGIT_COUNT[value];
      for (let d = 0; d < digits; d += 1) this.spill[at++] = DIGITS[value * 3 + d];
    }
    this.spill[at++] = end;
    this.spillFrom = 0;
    this.spillTo = at;
    if (end === CLOSE_BRACKET) this.nextPart();
    else this.index += 1;
  }
}

/** The whole text JsonBodyWriter hands out, in one buffer. */
export function encodeJsonBody(value: unknown): Uint8Array {
  const writer = new JsonBodyWriter(value);
  const out = new Uint8Array(writer.length);
  writer.fill(out);
  return out;
}

/** Thrown for text that is not JSON, or a byte-array key whose array holds anything but 0–255. */
export class JsonBodyError extends Error {
  constructor(message: string, readonly offset: number) {
    super(`${message} at offset ${offset}`);
    this.name = 'JsonBodyError';
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

function isSpace(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

class BodyParser {
  private at = 0;

  constructor(
    private readonly src: Uint8Array,
    private readonly byteKeys: ReadonlySet<string>,
  ) {}

  // Only keys of the outermost object name byte arrays; deeper objects read as plain JSON.
  private depth = 0;

  parseDocument(): unknown {
    const value = this.value(null);
    this.skipSpace();
    if (this.at !== this.src.length) this.fail('Unexpected text after the JSON value');
    return value;
  }

  private fail(message: string): never {
    throw new JsonBodyError(message, this.at);
  }

  private skipSpace(): void {
    const src = this.src;
    while (this.at < src.length && isSpace(src[this.at])) this.at += 1;
  }

  private expect(c: number): void {
    if (this.src[this.at] !== c) this.fail(`Expected "${String.fromCharCode(c)}"`);
    this.at += 1;
  }

  private value(key: string | null): unknown {
    this.skipSpace();
    const c = this.src[this.at];
    if (c === OPEN_BRACKET) {
      return key !== null && this.depth === 1 && this.byteKeys.has(key) ? this.byteArray() : this.array();
    }
    if (c === 0x7b) return this.object();
    if (c === 0x22) return this.string();
    if (c === 0x74) return this.literal('true', true);
    if (c === 0x66) return this.literal('false', false);
    if (c === 0x6e) return this.literal('null', null);
    if (c === 0x2d || (c >= ZERO && c <= 0x39)) return this.number();
    return this.fail('Unexpected character');
  }

  private literal(word: string, value: unknown): unknown {
    for (let i = 0; i < word.length; i += 1) {
      if (this.src[this.at + i] !== word.charCodeAt(i)) this.fail('Invalid literal');
    }
    this.at += word.length;
    return value;
  }

  private number(): number {
    const start = this.at;
    const src = this.src;
    if (src[this.at] === 0x2d) this.at += 1;
    const digitsStart = this.at;
    while (this.at < src.length && src[this.at] >= ZERO && src[this.at] <= 0x39) this.at += 1;
    if (this.at === digitsStart) this.fail('Invalid number');
    if (src[digitsStart] === ZERO && this.at - digitsStart > 1) this.fail('Leading zero in number');
    if (src[this.at] === 0x2e) {
      this.at += 1;
      const fracStart = this.at;
      while (this.at < src.length && src[this.at] >= ZERO && src[this.at] <= 0x39) this.at += 1;
      if (this.at === fracStart) this.fail('Invalid number');
    }
    if (src[this.at] === 0x65 || src[this.at] === 0x45) {
      this.at += 1;
      if (src[this.at] === 0x2b || src[this.at] === 0x2d) this.at += 1;
      const expStart = this.at;
      while (this.at < src.length && src[this.at] >= ZERO && src[this.at] <= 0x39) this.at += 1;
      if (this.at === expStart) this.fail('Invalid number');
    }
    let text = '';
    for (let i = start; i < this.at; i += 1) text += String.fromCharCode(src[i]);
    return Number(text);
  }

  private string(): string {
    const src = this.src;
    const start = this.at;
    this.at += 1;
    let escaped = false;
    for (;;) {
      if (this.at >= src.length) this.fail('Unterminated string');
      const c = src[this.at];
      if (c === 0x22) break;
      if (c < 0x20) this.fail('Control character in string');
      if (c === 0x5c) {
        escaped = true;
        this.at += 2;
      } else {
        this.at += 1;
      }
    }
    this.at += 1;
    try {
      if (!escaped) return utf8.decode(src.subarray(start + 1, this.at - 1));
      return JSON.parse(utf8.decode(src.subarray(start, this.at))) as string;
    } catch {
      this.at = start;
      return this.fail('Invalid string');
    }
  }

  private array(): unknown[] {
    this.expect(OPEN_BRACKET);
    this.depth += 1;
    try {
      return this.arrayItems();
    } finally {
      this.depth -= 1;
    }
  }

  private arrayItems(): unknown[] {
    const items: unknown[] = [];
    this.skipSpace();
    if (this.src[this.at] === CLOSE_BRACKET) {
      this.at += 1;
      return items;
    }
    for (;;) {
      items.push(this.value(null));
      this.skipSpace();
      if (this.src[this.at] === COMMA) {
        this.at += 1;
      } else {
        this.expect(CLOSE_BRACKET);
        return items;
      }
    }
  }

  private object(): Record<string, unknown> {
    this.expect(0x7b);
    this.depth += 1;
    try {
      return this.objectMembers();
    } finally {
      this.depth -= 1;
    }
  }

  private objectMembers(): Record<string, unknown> {
    const record: Record<string, unknown> = {};
    this.skipSpace();
    if (this.src[this.at] === 0x7d) {
      this.at += 1;
      return record;
    }
    for (;;) {
      this.skipSpace();
      if (this.src[this.at] !== 0x22) this.fail('Expected a key');
      const key = this.string();
      this.skipSpace();
      this.expect(0x3a);
      // Defined as an own property so a key named "__proto__" cannot reach the prototype.
      Object.defineProperty(record, key, {
        value: this.value(key),
        enumerable: true,
        writable: true,
        configurable: true,
      });
      this.skipSpace();
      if (this.src[this.at] === COMMA) {
        this.at += 1;
      } else {
        this.expect(0x7d);
        return record;
      }
    }
  }

  // Reads "[b0,b1,...]" straight into a Uint8Array: one pass to count the elements, one to fill.
  private byteArray(): Uint8Array {
    const src = this.src;
    const open = this.at;
    let end = open + 1;
    let commas = 0;
    let sawDigit = false;
    while (end < src.length && src[end] !== CLOSE_BRACKET) {
      const c = src[end];
      if (c === COMMA) commas += 1;
      else if (c >= ZERO && c <= 0x39) sawDigit = true;
      end += 1;
    }
    if (end >= src.length) this.fail('Unterminated byte array');
    const out = new Uint8Array(sawDigit || commas > 0 ? commas + 1 : 0);

    let at = open + 1;
    let count = 0;
    while (at < end && isSpace(src[at])) at += 1;
    if (at === end) {
      this.at = end + 1;
      return out;
    }
    for (;;) {
      // Fast path: digits directly followed by "," or "]".
      let c = src[at];
      const digitsStart = at;
      let value = 0;
      while (c >= ZERO && c <= 0x39) {
        value = value * 10 + (c - ZERO);
        at += 1;
        c = src[at];
      }
      const digits = at - digitsStart;
      if (digits === 0 || digits > 3 || value > 255 || (digits > 1 && src[digitsStart] === ZERO)) {
        this.at = digitsStart;
        this.fail('Expected a byte value 0-255');
      }
      out[count++] = value;
      if (c !== COMMA && at < end) {
        while (at < end && isSpace(src[at])) at += 1;
        c = src[at];
      }
      if (at === end) break;
      if (c !== COMMA) {
        this.at = at;
        this.fail('Expected "," in byte array');
      }
      at += 1;
      c = src[at];
      if (!(c >= ZERO && c <= 0x39)) {
        while (at < end && isSpace(src[at])) at += 1;
      }
    }
    this.at = end + 1;
    return count === out.length ? out : out.slice(0, count);
  }
}

/**
 * Parses UTF-8 JSON text. An array that is the value of a key named in `byteKeys` of the
 * outermost object is read as a Uint8Array; it must hold only whole numbers 0–255. Everything
 * else reads as JSON.parse would read it.
 */
export function parseJsonBody(
  body: Uint8Array | ArrayBuffer,
  byteKeys: Iterable<string> = [],
): unknown {
  const src = body instanceof Uint8Array ? body : new Uint8Array(body);
  return new BodyParser(src, new Set(byteKeys)).parseDocument();
}
