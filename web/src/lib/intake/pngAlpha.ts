const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

/**
 * Whether a PNG may hold transparent pixels: a colour type with alpha (grey or RGB with alpha),
 * or a tRNS chunk before the image data. Anything that is not a readable PNG counts as without.
 */
export function pngHasAlpha(bytes: Uint8Array): boolean {
  if (bytes.length < 33 || SIGNATURE.some((b, k) => bytes[k] !== b)) return false;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const colourType = bytes[25]; // IHDR is always first: length, type, width, height, depth, colour
  if (colourType === 4 || colourType === 6) return true;
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length = view.getUint32(at);
    const type = String.fromCharCode(bytes[at + 4], bytes[at + 5], bytes[at + 6], bytes[at + 7]);
    if (type === 'tRNS') return true;
    if (type === 'IDAT' || type === 'IEND') return false;
    at += 12 + length;
  }
  return false;
}
