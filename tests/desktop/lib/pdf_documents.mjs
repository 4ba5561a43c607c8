// PDFs for the screen tests, written here so no file needs to be committed: documents of images
// the compressor can shrink, pages of chosen sizes, an unfinished file and a very large one.
import { Buffer } from 'node:buffer';
import { deflateSync } from 'node:zlib';

// Writes a document from `objects` (object 1 first, each {dict, stream?}); object 1 must be the
// catalog. A stream's dictionary gets its /Length here.
export function writePdf(objects, { finished = true } = {}) {
  const parts = [];
  const offsets = [];
  let length = 0;
  const push = (chunk) => {
    const b = typeof chunk === 'string' ? Buffer.from(chunk, 'latin1') : chunk;
    parts.push(b);
    length += b.length;
  };
  push('%PDF-1.5\n%\xe2\xe3\xcf\xd3\n');
  objects.forEach(({ dict, stream }, i) => {
    offsets.push(length);
    if (stream === undefined) {
      push(`${i + 1} 0 obj\n${dict}\nendobj\n`);
    } else {
      push(`${i + 1} 0 obj\n${dict.replace(/>>\s*$/, ` /Length ${stream.length} >>`)}\nstream\n`);
      push(stream);
      push('\nendstream\nendobj\n');
    }
  });
  // A writer that stopped early leaves no cross-reference table and no trailer.
  if (finished) {
    const xref = length;
    push(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`);
    push(offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join(''));
    push(`trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  }
  return Buffer.concat(parts);
}

// Pages given as {width, height, content, resources, images: [{stream dict, data}]}.
function documentOf(pages) {
  const objects = [{ dict: '<< /Type /Catalog /Pages 2 0 R >>' }, null, { dict: '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>' }];
  const kids = [];
  for (const page of pages) {
    const xobjects = page.images.map((image) => {
      objects.push({ dict: image.dict, stream: image.data });
      return objects.length;
    });
    objects.push({ dict: '<< >>', stream: Buffer.from(page.content, 'latin1') });
    const contents = objects.length;
    const named = xobjects.map((id, i) => `/Im${i} ${id} 0 R`).join(' ');
    objects.push({
      dict: `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${page.width} ${page.height}] /Resources << /Font << /F1 3 0 R >> /XObject << ${named} >> >> /Contents ${contents} 0 R >>`,
    });
    kids.push(objects.length);
  }
  objects[1] = { dict: `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>` };
  return objects;
}

function textContent(label, width, height) {
  let text = `0.9 0.9 0.95 rg 10 10 ${width - 20} ${height - 20} re f 0 0 0 rg BT /F1 14 Tf 24 ${height - 40} Td (${label}) Tj ET\n`;
  text += `BT /F1 8 Tf 24 ${height - 60} Td 10 TL\n`;
  for (let l = 0; l < Math.floor((height - 80) / 10); l++) text += `(${label}, line ${l}: the quick brown fox jumps over the lazy dog) '\n`;
  return `${text}ET\n`;
}

// xorshift32: the same noise on every run.
function noise(seed) {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13;
    s ^= s >>> 17;
    s ^= s << 5;
    return s >>> 0;
  };
}

// RGB pixels: a smooth gradient under noise of +-`amplitude`.
function photoPixels(width, height, seed, amplitude = 12) {
  const next = noise(seed);
  const pixels = Buffer.alloc(width * height * 3);
  let at = 0;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const jitter = (next() % (2 * amplitude + 1)) - amplitude;
      pixels[at++] = Math.max(0, Math.min(255, Math.round((255 * x) / width) + jitter));
      pixels[at++] = Math.max(0, Math.min(255, Math.round((255 * y) / height) + jitter));
      pixels[at++] = Math.max(0, Math.min(255, 128 + jitter));
    }
  }
  return pixels;
}

function flateImage(width, height, pixels, level) {
  return {
    dict: `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode >>`,
    data: deflateSync(pixels, { level }),
  };
}

function rawImage(width, height, pixels) {
  return {
    dict: `<< /Type /XObject /Subtype /Image /Width ${width} /Height ${height} /ColorSpace /DeviceRGB /BitsPerComponent 8 >>`,
    data: pixels,
  };
}

// A scanned-looking document: every A4 page carries one photo-like image of `imageWidth` x
// `imageHeight` pixels and a text layer. The first page's image is stored unfiltered, as some
// scanners write them, the others deflated, so every preset has something to do.
export function makeImagePdf(pageCount, { imageWidth = 1600, imageHeight = 1200 } = {}) {
  const pages = [];
  for (let p = 0; p < pageCount; p++) {
    const pixels = photoPixels(imageWidth, imageHeight, p + 1);
    pages.push({
      width: 595,
      height: 842,
      images: [p === 0 ? rawImage(imageWidth, imageHeight, pixels) : flateImage(imageWidth, imageHeight, pixels, 6)],
      content: `q 555 0 0 416 20 400 cm /Im0 Do Q\n${textContent(`Photo page ${p + 1}`, 595, 380)}`,
    });
  }
  return writePdf(documentOf(pages));
}

// One page per [width, height] in points, each with a label and text.
export function makeSizedPagesPdf(sizes) {
  return writePdf(
    documentOf(sizes.map(([width, height], p) => ({ width, height, images: [], content: textContent(`Page ${p + 1}`, width, height) }))),
  );
}

// Objects a writer put down before it stopped: no cross-reference table, no trailer.
export function makeUnfinishedPdf(pageCount = 2) {
  return writePdf(
    documentOf(Array.from({ length: pageCount }, (_, p) => ({ width: 595, height: 842, images: [], content: textContent(`Draft page ${p + 1}`, 595, 842) }))),
    { finished: false },
  );
}

// About `targetBytes` of scanned pages: each page one 1500 x 1500 image of noise, deflated without
// compression (stored blocks) so the file stays its size. The pages share the image's bytes, each
// in an object of its own, so the file is made in a moment.
export function makeLargePdf(targetBytes) {
  const side = 1500;
  const next = noise(7);
  const pixels = Buffer.alloc(side * side * 3);
  for (let i = 0; i + 4 <= pixels.length; i += 4) pixels.writeUInt32LE(next(), i);
  const image = flateImage(side, side, pixels, 0);
  const pages = [];
  for (let made = 0; made < targetBytes; made += image.data.length) {
    pages.push({
      width: 595,
      height: 842,
      images: [image],
      content: `q 555 0 0 555 20 267 cm /Im0 Do Q\n${textContent(`Scan ${pages.length + 1}`, 595, 240)}`,
    });
  }
  return writePdf(documentOf(pages));
}
