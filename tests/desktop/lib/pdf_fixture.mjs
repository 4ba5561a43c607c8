// Small PDFs for the desktop tests, written here so no file needs to be committed: each page
// carries an uncompressed content stream of text, so a lossless pass has something to shrink.
// Each page's first line starts with `title` and the page number ("Page 1, line 0: ..."), so a
// test can tell pages and documents apart with pdftotext.
import { Buffer } from 'node:buffer';

export function makeTextPdf(pageCount, linesPerPage = 200, title = 'Page') {
  const objects = [];
  const pageIds = [];
  objects[1] = '<< /Type /Catalog /Pages 2 0 R >>';
  objects[3] = '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>';
  let next = 4;
  for (let p = 0; p < pageCount; p++) {
    const contentId = next++;
    const pageId = next++;
    let text = 'BT /F1 9 Tf 20 780 Td 11 TL\n';
    for (let l = 0; l < linesPerPage; l++) text += `(${title} ${p + 1}, line ${l}: the quick brown fox jumps over the lazy dog) '\n`;
    text += 'ET\n';
    objects[contentId] = `<< /Length ${Buffer.byteLength(text)} >>\nstream\n${text}endstream`;
    objects[pageId] = `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents ${contentId} 0 R >>`;
    pageIds.push(pageId);
  }
  objects[2] = `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(' ')}] /Count ${pageCount} >>`;
  let out = '%PDF-1.4\n%\xe2\xe3\xcf\xd3\n';
  const offsets = [];
  for (let id = 1; id < next; id++) {
    offsets[id] = Buffer.byteLength(out, 'latin1');
    out += `${id} 0 obj\n${objects[id]}\nendobj\n`;
  }
  const xref = Buffer.byteLength(out, 'latin1');
  out += `xref\n0 ${next}\n0000000000 65535 f \n`;
  for (let id = 1; id < next; id++) out += `${String(offsets[id]).padStart(10, '0')} 00000 n \n`;
  out += `trailer\n<< /Size ${next} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(out, 'latin1');
}
