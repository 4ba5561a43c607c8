// Documents the tool browser tests choose in the page. Page i of a fixture is (200 + i) points
// wide, so a saved page's width tells which source page it came from.
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32, deflateSync } from 'node:zlib';
import { PDFDocument } from 'pdf-lib';

export const pageWidthOf = (sourceIndex) => 200 + sourceIndex;

export async function pdfBytes(pageCount) {
  const doc = await PDFDocument.create();
  for (let i = 0; i < pageCount; i += 1) doc.addPage([pageWidthOf(i), 300]);
  return doc.save();
}

/** A document carrying an encryption dictionary: the intake calls it password-protected. */
export async function lockedPdfBytes() {
  const doc = await PDFDocument.create();
  doc.addPage();
  doc.context.trailerInfo.Encrypt = doc.context.register(
    doc.context.obj({ Filter: 'Standard', V: 1, R: 2, P: -4, O: 'x'.repeat(32), U: 'x'.repeat(32) }),
  );
  return doc.save();
}

/** Writes the named documents into a fresh folder; `files.path(name)` finds one. */
export async function makeFixtureFolder(documents) {
  const dir = await mkdtemp(join(tmpdir(), 'folvane-tools-e2e-'));
  for (const [name, bytes] of Object.entries(documents)) await writeFile(join(dir, name), await bytes);
  return { dir, path: (name) => join(dir, name), cleanup: () => rm(dir, { recursive: true, force: true }) };
}

/** The pages of a saved PDF: width (which source page) and the rotation written on it. */
export async function describePages(path) {
  const doc = await PDFDocument.load(await readFile(path));
  return doc.getPages().map((page) => ({ width: page.getWidth(), rotation: page.getRotation().angle }));
}

/** Chooses files through the drop zone's file dialog (browser mode). */
export async function chooseFiles(page, paths) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: /click to browse/ }).click(),
  ]);
  await chooser.setFiles(paths);
}

/** Source page numbers of the shown thumbnails, in their shown order. */
export function shownPageOrder(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('[aria-label]')]
      .map((node) => /^Page (\d+), (selected|deselected)$/.exec(node.getAttribute('aria-label')))
      .filter(Boolean)
      .map((match) => Number(match[1])));
}

export async function openTool(page, label) {
  await page.getByTestId('tool-grid').getByRole('button', { name: new RegExp(`^${label}`) }).click();
}

/** Runs `action` and saves the download it starts; resolves to { name, path }. */
export async function downloadOf(page, dir, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  const path = join(dir, `download-${Date.now()}-${download.suggestedFilename()}`);
  await download.saveAs(path);
  return { name: download.suggestedFilename(), path };
}

/** A small opaque RGB PNG of the given size. */
export function pngBytes(width, height) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + width * 3, 0x80);
  row[0] = 0;
  const pixels = Buffer.concat(Array.from({ length: height }, () => row));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(pixels)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
