/**
 * How a photo is meant to be seen: the EXIF orientation a JPEG carries, and the drawing that
 * shows its stored pixels that way on a page. The pixels themselves are never touched.
 */

/** 1 as stored; 2 to 8 the EXIF turns and mirrors. */
export type ExifOrientation = 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8;

const EXIF_MARK = [0x45, 0x78, 0x69, 0x66, 0, 0]; // "Exif" 00 00
const ORIENTATION_TAG = 0x0112;
const SHORT = 3;

/** The orientation tag of the first directory of a TIFF block; 1 when absent or damaged. */
function tiffOrientation(tiff: Uint8Array): ExifOrientation {
  if (tiff.length < 8) return 1;
  let little: boolean;
  if (tiff[0] === 0x49 && tiff[1] === 0x49) little = true;
  else if (tiff[0] === 0x4d && tiff[1] === 0x4d) little = false;
  else return 1;
  const has = (at: number, count: number) => at >= 0 && at + count <= tiff.length;
  const u16 = (at: number) => (has(at, 2) ? (little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1]) : 0);
  const u32 = (at: number) => (little ? u16(at) + u16(at + 2) * 0x10000 : u16(at) * 0x10000 + u16(at + 2));
  if (u16(2) !== 42) return 1;
  const directory = u32(4);
  if (!has(directory, 2)) return 1;
  const entries = u16(directory);
  for (let k = 0; k < entries; k += 1) {
    const entry = directory + 2 + 12 * k;
    if (!has(entry, 12)) break;
    if (u16(entry) !== ORIENTATION_TAG) continue;
    if (u16(entry + 2) !== SHORT || u32(entry + 4) !== 1) return 1;
    const value = u16(entry + 8);
    return value >= 1 && value <= 8 ? (value as ExifOrientation) : 1;
  }
  return 1;
}

/**
 * The EXIF orientation of a JPEG: the first APP1 "Exif" segment before the scan decides, in either
 * byte order. 1 when there is none, or when the data is cut short, damaged or says anything else.
 */
export function jpegOrientation(bytes: Uint8Array): ExifOrientation {
  if (bytes.length < 3 || bytes[0] !== 0xff || bytes[1] !== 0xd8) return 1;
  let i = 2;
  while (i < bytes.length && bytes[i] === 0xff) {
    while (i < bytes.length && bytes[i] === 0xff) i += 1; // fill bytes
    if (i >= bytes.length) break;
    const marker = bytes[i];
    i += 1;
    if (marker === 0xd9 || marker === 0xda) break; // end of image, start of scan
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue; // no length
    if (i + 2 > bytes.length) break;
    const length = (bytes[i] << 8) | bytes[i + 1];
    if (length < 2) break;
    // A segment cut short by the end of the file is read as far as it goes.
    const payload = bytes.subarray(i + 2, Math.min(i + length, bytes.length));
    if (marker === 0xe1 && payload.length >= EXIF_MARK.length && EXIF_MARK.every((b, k) => payload[k] === b)) {
      return tiffOrientation(payload.subarray(EXIF_MARK.length));
    }
    i += length;
  }
  return 1;
}

/** The size as the image is meant to be seen: orientations 5 to 8 swap the sides. */
export function orientedSize(
  width: number,
  height: number,
  orientation: ExifOrientation,
): { width: number; height: number } {
  return orientation >= 5 ? { width: height, height: width } : { width, height };
}

/**
 * The transformation [a b c d e f] that maps an image's unit square onto a page of `width` ×
 * `height` points so that its stored first row and column land where an upright view shows them;
 * 2, 4, 5 and 7 mirror.
 */
export function orientationMatrix(
  orientation: ExifOrientation,
  width: number,
  height: number,
): [number, number, number, number, number, number] {
  const w = width;
  const h = height;
  switch (orientation) {
    case 2: return [-w, 0, 0, h, w, 0]; // mirrored left to right
    case 3: return [-w, 0, 0, -h, w, h]; // turned half round
    case 4: return [w, 0, 0, -h, 0, h]; // mirrored top to bottom
    case 5: return [0, -h, -w, 0, w, h]; // mirrored along the main diagonal
    case 6: return [0, -h, w, 0, 0, h]; // turned a quarter clockwise
    case 7: return [0, h, w, 0, 0, 0]; // mirrored along the other diagonal
    case 8: return [0, h, -w, 0, w, 0]; // turned a quarter anticlockwise
    default: return [w, 0, 0, h, 0, 0];
  }
}
