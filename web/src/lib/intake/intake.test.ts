import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { directEmbedKind } from './imageToPdfFile';
import { isAcceptedFile, isConvertibleImage } from './fileKinds';
import { loadPdfFile } from './loadPdfFile';

const file = (name: string, type = '', bytes: Uint8Array = new Uint8Array([1])) =>
  new File([bytes as BlobPart], name, { type });

describe('drop filter', () => {
  // name, MIME type, PDF zone, PDF-or-image zone, images-only zone
  it.each([
    ['a.pdf', 'application/pdf', true, true, false],
    ['SCAN.PDF', '', true, true, false],
    ['scan', 'application/pdf', true, true, false],
    ['notes.txt', 'text/plain', false, false, false],
    ['photo.JPG', '', false, true, true],
    ['x.tif', '', false, true, true],
    ['anim', 'image/gif', false, true, true],
    ['vector.svg', 'image/svg+xml', false, false, false],
  ])('%s (%s)', (name, type, pdf, pdfOrImage, imagesOnly) => {
    const f = file(name, type);
    expect(isAcceptedFile(f, false, false)).toBe(pdf);
    expect(isAcceptedFile(f, true, false)).toBe(pdfOrImage);
    expect(isAcceptedFile(f, false, true)).toBe(imagesOnly);
    expect(isAcceptedFile(f, true, true)).toBe(imagesOnly); // imagesOnly wins
  });
});

describe('image kinds', () => {
  it.each([
    ['a.png', '', true, 'png'],
    ['a.webp', '', true, null],
    ['a.BMP', '', true, null],
    ['photo.png', 'image/jpeg', true, 'jpeg'], // the MIME type decides before the name
    ['photo.jpeg', '', true, 'jpeg'],
    ['x', 'image/webp', true, null],
    ['anim.gif', 'image/gif', false, null],
    ['scan.tiff', '', false, null],
  ])('%s (%s)', (name, type, convertible, embed) => {
    expect(isConvertibleImage(file(name, type))).toBe(convertible);
    expect(directEmbedKind(file(name, type))).toBe(embed);
  });
});

describe('loadPdfFile', () => {
  const dir = mkdtempSync(join(tmpdir(), 'folvane-intake-'));
  let plain: Uint8Array;
  let encrypted: Uint8Array;

  beforeAll(async () => {
    const doc = await PDFDocument.create();
    for (let i = 0; i < 3; i++) doc.addPage([200, 300]);
    plain = await doc.save();
    writeFileSync(join(dir, 'plain.pdf'), plain);
    execFileSync('qpdf', ['--encrypt', 'secret', 'owner', '256', '--', join(dir, 'plain.pdf'), join(dir, 'locked.pdf')]);
    encrypted = readFileSync(join(dir, 'locked.pdf'));
  });

  it('loads a PDF named in capitals with no MIME type, keeping its bytes and size', async () => {
    const doc = await loadPdfFile(file('SCAN.PDF', '', plain));
    expect(doc).toMatchObject({ name: 'SCAN.PDF', pageCount: 3, sizeBytes: plain.length, sourceType: 'pdf' });
    expect(new Uint8Array(doc.arrayBuffer)).toEqual(plain);
    expect(doc.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it('gives each load a fresh id', async () => {
    const [a, b] = await Promise.all([loadPdfFile(file('a.pdf', '', plain)), loadPdfFile(file('a.pdf', '', plain))]);
    expect(a.id).not.toBe(b.id);
  });

  it.each([
    ['empty file', () => file('a.pdf', 'application/pdf', new Uint8Array()), 'This file is empty.'],
    ['wrong type', () => file('notes.txt', 'text/plain', plain), 'Unsupported file type. Please use a PDF file.'],
    ['GIF sent to the PDF loader', () => file('anim.gif', 'image/gif', plain), 'Unsupported file type. Please use a PDF file.'],
    ['not a PDF inside', () => file('a.pdf', '', new TextEncoder().encode('hello world')), '"a.pdf" does not appear to be a valid PDF file.'],
    ['shorter than the header', () => file('a.pdf', '', new TextEncoder().encode('%PD')), '"a.pdf" does not appear to be a valid PDF file.'],
    ['password-protected', () => file('locked.pdf', '', encrypted), '"locked.pdf" is password-protected. Please remove the password and try again.'],
    ['truncated', () => file('cut.pdf', '', plain.slice(0, 200)), '"cut.pdf" appears to be corrupted or is not a valid PDF.'],
    ['header and nothing else', () => file('bare.pdf', '', new TextEncoder().encode('%PDF-1.7\n')), '"bare.pdf" could not be opened. It may be corrupted or password-protected.'],
  ])('%s', async (_, make, message) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    await expect(loadPdfFile(make())).rejects.toThrowError(new Error(message));
  });

  it('reports a file that cannot be read', async () => {
    const unreadable = file('gone.pdf', 'application/pdf', plain);
    unreadable.arrayBuffer = () => Promise.reject(new DOMException('gone', 'NotReadableError'));
    await expect(loadPdfFile(unreadable)).rejects.toThrowError(new Error('Could not read this file. Please try again.'));
  });
});
