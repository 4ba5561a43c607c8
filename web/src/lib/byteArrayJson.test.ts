import { describe, expect, it } from 'vitest';
import { encodeJsonBody, JsonBodyError, JsonBodyWriter, parseJsonBody } from './byteArrayJson';

const text = (body: Uint8Array) => new TextDecoder().decode(body);
const utf8 = (s: string) => new TextEncoder().encode(s);

describe('encodeJsonBody', () => {
  it('writes byte buffers as number arrays and everything else as JSON.stringify does', () => {
    const args = {
      data: new Uint8Array([0, 9, 10, 99, 100, 255]),
      preset: 'balanced',
      dpi: 150,
      note: 'quote " backslash \\ ünï',
      skipped: undefined,
      nested: { list: [1, 'two', null, true] },
    };
    const expected = JSON.stringify({ ...args, data: Array.from(args.data) });
    expect(text(encodeJsonBody(args))).toBe(expected);
  });

  it('handles buffers inside lists, ArrayBuffers and empty buffers', () => {
    const images = [
      { data: new Uint8Array([1, 2]).buffer, filename: 'a.png' },
      { data: new Uint8Array(0), filename: 'b.jpg' },
    ];
    expect(text(encodeJsonBody({ images, outputPath: '/tmp/x.pdf' }))).toBe(
      '{"images":[{"data":[1,2],"filename":"a.png"},{"data":[],"filename":"b.jpg"}],' +
        '"outputPath":"/tmp/x.pdf"}',
    );
  });

  it('respects the view of a Uint8Array cut from a larger buffer', () => {
    const whole = new Uint8Array([7, 8, 9, 10]);
    expect(text(encodeJsonBody({ data: whole.subarray(1, 3) }))).toBe('{"data":[8,9]}');
  });

  it('agrees with JSON.stringify on every byte value', () => {
    const all = new Uint8Array(256 * 3);
    for (let i = 0; i < all.length; i += 1) all[i] = (i * 7) % 256;
    expect(text(encodeJsonBody(all))).toBe(JSON.stringify(Array.from(all)));
  });
});

describe('JsonBodyWriter', () => {
  const values = {
    'bytes of every width': { data: new Uint8Array([5, 255, 10, 0, 100, 99, 9, 200]), preset: 'balanced' },
    'empty and one-value buffers in a list': { images: [{ data: new Uint8Array(0) }, { data: new Uint8Array([42]) }] },
    'text only, not ASCII': { note: 'ünïcödé "quoted" ✓' },
    'a buffer as the whole value': new Uint8Array([1, 22, 133, 4]),
  };

  // Whatever the pieces' size, a number or a character cut at a piece's end goes on in the next.
  it.each(Object.entries(values))('hands out the text of %s in pieces of any size', (_, value) => {
    const whole = encodeJsonBody(value);
    for (const size of [1, 2, 3, 4, 5, 7, 64, whole.length]) {
      const writer = new JsonBodyWriter(value);
      expect(writer.length).toBe(whole.length);
      const out: number[] = [];
      const piece = new Uint8Array(size);
      for (let n = writer.fill(piece); n > 0; n = writer.fill(piece)) {
        out.push(...piece.subarray(0, n));
        if (n < size) expect(writer.fill(piece)).toBe(0);
      }
      expect(new Uint8Array(out)).toEqual(whole);
    }
  });
});

describe('parseJsonBody', () => {
  it('reads the byte key into a Uint8Array and the rest as JSON.parse does', () => {
    const reply =
      '{"originalSize":1000,"compressedSize":400,"percentSaved":60.0,"data":[37,80,0,255]}';
    const parsed = parseJsonBody(utf8(reply), ['data']) as Record<string, unknown>;
    expect(parsed.data).toBeInstanceOf(Uint8Array);
    expect(Array.from(parsed.data as Uint8Array)).toEqual([37, 80, 0, 255]);
    expect({ ...parsed, data: null }).toEqual({
      originalSize: 1000,
      compressedSize: 400,
      percentSaved: 60,
      data: null,
    });
  });

  it('round-trips what encodeJsonBody wrote', () => {
    const data = new Uint8Array(10_000);
    for (let i = 0; i < data.length; i += 1) data[i] = (i * 31 + 7) % 256;
    const parsed = parseJsonBody(encodeJsonBody({ data, name: 'x' }), ['data']) as {
      data: Uint8Array;
      name: string;
    };
    expect(parsed.name).toBe('x');
    expect(parsed.data).toEqual(data);
  });

  it.each([
    ['empty array', '{"data":[]}', []],
    ['white space between elements', '{"data": [ 1 ,\n2\t, 3 ] }', [1, 2, 3]],
  ])('accepts %s', (_name, json, bytes) => {
    const parsed = parseJsonBody(utf8(json), ['data']) as { data: Uint8Array };
    expect(Array.from(parsed.data)).toEqual(bytes);
  });

  it.each([
    ['a value above 255', '{"data":[1,256]}'],
    ['a negative value', '{"data":[-1]}'],
    ['a fraction', '{"data":[1.5]}'],
    ['a string element', '{"data":["1"]}'],
    ['a leading zero', '{"data":[01]}'],
    ['a trailing comma', '{"data":[1,]}'],
    ['a missing bracket', '{"data":[1,2'],
  ])('refuses a byte array with %s', (_name, json) => {
    expect(() => parseJsonBody(utf8(json), ['data'])).toThrow(JsonBodyError);
  });

  it('parses other keys, page lists and plain strings like JSON.parse', () => {
    const cases = [
      '[{"pageNumber":1,"filePath":"/a/b_page_001.png","fileName":"b_page_001.png","width":1275,"height":1650,"fileSize":12345}]',
      '[]',
      'null',
      '"Compression task failed: job 3 panicked"',
      '{"s":"tab\\t \\u00e9 \\"q\\" \\ud83d\\ude00","n":-1.5e-3,"a":[[],{}],"t":true,"f":false}',
      '{"currentPage":2,"totalPages":5}',
    ];
    for (const json of cases) {
      expect(parseJsonBody(utf8(json), ['data'])).toEqual(JSON.parse(json));
    }
  });

  it('leaves arrays under other keys, and under the byte key deeper down, as plain arrays', () => {
    expect(parseJsonBody(utf8('{"other":[1,2]}'), ['data'])).toEqual({ other: [1, 2] });
    expect(parseJsonBody(utf8('{"echoed":{"data":[1,2]}}'), ['data'])).toEqual({ echoed: { data: [1, 2] } });
    expect(parseJsonBody(utf8('[{"data":[3]}]'), ['data'])).toEqual([{ data: [3] }]);
  });

  it.each(['{"a":1', '{"a":1}x', '{a:1}', '[1,2,]', 'tru', '"\u0001"', '{"a":01}'])(
    'refuses malformed JSON %s',
    (json) => {
      expect(() => parseJsonBody(utf8(json))).toThrow(JsonBodyError);
    },
  );

  it('keeps a "__proto__" key as data', () => {
    const parsed = parseJsonBody(utf8('{"__proto__":{"polluted":true}}')) as object;
    expect(Object.getPrototypeOf(parsed)).toBe(Object.prototype);
    expect(Object.keys(parsed)).toEqual(['__proto__']);
  });
});
