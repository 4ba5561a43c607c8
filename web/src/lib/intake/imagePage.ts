import {
  concatTransformationMatrix,
  drawObject,
  popGraphicsState,
  pushGraphicsState,
  type PDFDocument,
  type PDFImage,
} from 'pdf-lib';
import { extensionOf } from '../fileNames';
import { jpegOrientation, orientationMatrix, orientedSize, type ExifOrientation } from './imageOrientation';
import { pngHasAlpha } from './pngAlpha';

export type DirectEmbedKind = 'png' | 'jpeg' | null;

/** The kind a file name says it holds, when the PDF library can embed that kind as it is. */
export function embedKindOfName(name: string): DirectEmbedKind {
  const ext = extensionOf(name);
  if (ext === '.png') return 'png';
  if (ext === '.jpg' || ext === '.jpeg') return 'jpeg';
  return null;
}

/** An embedded image and how it is meant to be seen. */
export interface UprightImage {
  image: PDFImage;
  orientation: ExifOrientation;
  /** The size upright, in pixels: the stored sides swapped for orientations 5 to 8. */
  width: number;
  height: number;
}

function upright(image: PDFImage, orientation: ExifOrientation): UprightImage {
  return { image, orientation, ...orientedSize(image.width, image.height, orientation) };
}

/**
 * Embeds one image in `doc`. JPEG bytes go in as they are, with the orientation they carry; PNG
 * bytes too, unless they may be transparent; anything else, and a PNG with transparency, is first
 * redrawn by `toPng` over white, upright. The PDF library would keep a PNG's alpha as a soft mask,
 * and the page would then show whatever colour is stored under the transparent pixels in some
 * readers. The bytes are read only when they may go in as they are.
 */
export async function embedImage(
  doc: PDFDocument,
  kind: DirectEmbedKind,
  bytes: () => Promise<Uint8Array>,
  toPng: () => Promise<Uint8Array>,
): Promise<UprightImage> {
  if (kind === 'jpeg') {
    const data = await bytes();
    return upright(await doc.embedJpg(data), jpegOrientation(data));
  }
  const data = kind === 'png' ? await bytes() : null;
  return upright(await doc.embedPng(data === null || pngHasAlpha(data) ? await toPng() : data), 1);
}

/**
 * Adds a page of `size` points (by default one point per upright pixel) with the image over all
 * of it, turned and mirrored as its orientation asks.
 */
export function addImagePage(
  doc: PDFDocument,
  placed: UprightImage,
  size: { width: number; height: number } = { width: placed.width, height: placed.height },
): void {
  const page = doc.addPage([size.width, size.height]);
  const name = page.node.newXObject('Image', placed.image.ref);
  page.pushOperators(
    pushGraphicsState(),
    concatTransformationMatrix(...orientationMatrix(placed.orientation, size.width, size.height)),
    drawObject(name),
    popGraphicsState(),
  );
}
