import { PDFDocument } from 'pdf-lib';
import { addedRotation, applyAddedRotation, outputPageIndices, type OrganiseOptions } from './outputPages';

/** One PDF of the kept pages in output order, with the user's rotations applied. */
export async function organisePdf(bytes: ArrayBuffer, options: OrganiseOptions): Promise<Uint8Array> {
  const source = await PDFDocument.load(bytes);
  const output = await PDFDocument.create();
  const order = outputPageIndices(options);
  const pages = await output.copyPages(source, order);
  for (const [position, page] of pages.entries()) {
    applyAddedRotation(page, addedRotation(options, order[position]));
    output.addPage(page);
    options.onProgress?.((position + 1) / pages.length);
  }
  return output.save();
}
