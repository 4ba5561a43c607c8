// What a written PDF holds, read back with poppler's tools.
import { execFileSync } from 'node:child_process';

export function pdfPageCount(file) {
  return Number(execFileSync('pdfinfo', [file], { encoding: 'utf8' }).match(/^Pages:\s+(\d+)/m)[1]);
}

// The title of each page of a document made by makeTextPdf ("Alpha 1", "Alpha 2", ...), in the
// document's page order.
export function pdfPageTitles(file) {
  const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' });
  return text
    .split('\f')
    .slice(0, -1)
    .map((pageText) => pageText.trimStart().match(/^(.*?), line 0:/)?.[1] ?? `(untitled: ${pageText.slice(0, 40)})`);
}
