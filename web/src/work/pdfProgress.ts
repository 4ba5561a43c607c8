import { ParseSpeeds, PDFDocument, PDFObjectCopier, PDFPage, PDFStreamWriter } from 'pdf-lib';

export type Progress = (fraction: number) => void;

// Off the page's thread nothing waits for the library to yield, so it parses and writes in one
// go instead of pausing for a timer every few dozen objects.
const NO_PAUSES = Number.POSITIVE_INFINITY;

/** The library's load with its default options, without its pauses. */
export function loadPdf(bytes: ArrayBuffer | Uint8Array): Promise<PDFDocument> {
  return PDFDocument.load(bytes, { parseSpeed: ParseSpeeds.Fastest });
}

/**
 * Saves as the library's default save does (object streams, a blank page for an empty
 * document), reporting how far the writer has got. The writer visits every object twice: once
 * to size and pack it, once to copy it out.
 */
export async function saveWithProgress(doc: PDFDocument, onProgress?: Progress): Promise<Uint8Array> {
  if (doc.getPageCount() === 0) doc.addPage();
  await doc.flush();
  const writer = PDFStreamWriter.forContext(doc.context, NO_PAUSES);
  if (onProgress) {
    const visits = 2 * Math.max(1, doc.context.enumerateIndirectObjects().length);
    const counted = (writer as unknown as { shouldWaitForTick: (n: number) => boolean }).shouldWaitForTick;
    let seen = 0;
    (writer as unknown as { shouldWaitForTick: (n: number) => boolean }).shouldWaitForTick = (n: number) => {
      seen += n;
      onProgress(Math.min(1, seen / visits));
      return counted(n);
    };
  }
  const bytes = await writer.serializeToBuffer();
  onProgress?.(1);
  return bytes;
}

/** Maps a phase's own 0..1 onto its share [from, to] of the whole job. */
export function phase(onProgress: Progress | undefined, from: number, to: number): Progress | undefined {
  return onProgress && ((fraction) => onProgress(from + (to - from) * fraction));
}

/**
 * The library's copyPages, one page at a time with the same copier (so what pages share, such
 * as fonts, is still copied once), each copied page handed to `place` (which adds it to the
 * target) before the progress report, so both are counted.
 */
export async function copyPagesWithProgress(
  target: PDFDocument,
  source: PDFDocument,
  indices: readonly number[],
  place: (page: PDFPage, position: number) => void,
  onProgress?: Progress,
): Promise<void> {
  await source.flush();
  const copier = PDFObjectCopier.for(source.context, target.context);
  const sourcePages = source.getPages();
  for (const [position, index] of indices.entries()) {
    const node = copier.copy(sourcePages[index].node);
    place(PDFPage.of(node, target.context.register(node), target), position);
    onProgress?.((position + 1) / indices.length);
  }
}

/** Passes on only values above the last one passed on. */
export function rising(onProgress: Progress | undefined): Progress | undefined {
  let last = Number.NEGATIVE_INFINITY;
  return (
    onProgress &&
    ((fraction) => {
      if (fraction <= last) return;
      last = fraction;
      onProgress(fraction);
    })
  );
}
