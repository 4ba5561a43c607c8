import { PDFDocument } from 'pdf-lib';
import { addImagePage, embedImage } from '../../lib/intake/imagePage';

/** An image as the PDF library takes it as it is: PNG or JPEG bytes. */
export interface EmbeddableImage {
  kind: 'png' | 'jpeg';
  data: Uint8Array;
}

/** One page per image, each page as large in points as the image in pixels. */
export async function assembleImagesPdf(images: readonly EmbeddableImage[], onProgress: (progress: number) => void): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  for (const [i, { kind, data }] of images.entries()) {
    const image = await embedImage(doc, kind, async () => data, async () => data);
    addImagePage(doc, image);
    onProgress((i + 1) / images.length);
  }
  return doc.save();
}
