import { PDFDocument } from 'pdf-lib';
import type { RasterPage } from './pageRasterizer';

const saveOptions = { useObjectStreams: true, addDefaultPage: false } as const;

/** The input re-saved with object streams; a damaged object or an encryption entry is let be. */
export async function resavePdf(input: Uint8Array): Promise<Uint8Array> {
  const source = await PDFDocument.load(input, { ignoreEncryption: true, throwOnInvalidObject: false });
  return source.save(saveOptions);
}

/** A document whose every page is one JPEG over the whole page. */
export async function pagesOfJpegs(pages: readonly RasterPage[]): Promise<Uint8Array> {
  const output = await PDFDocument.create();
  for (const page of pages) {
    const image = await output.embedJpg(page.jpeg);
    const target = output.addPage([page.widthPt, page.heightPt]);
    target.drawImage(image, { x: 0, y: 0, width: page.widthPt, height: page.heightPt });
  }
  return output.save(saveOptions);
}
