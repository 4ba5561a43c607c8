// The Compress and Convert screens on their desktop road, in Chromium with the shell's bridge
// answered by the test: the bytes and arguments the native commands get, what the screens do
// with their replies, progress events and failures.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { answerBridgeCalls, bridgeInitScript, emitEvent, fileHandlers } from './bridgeDouble.mjs';
import { pngBytes } from './imageFixtures.mjs';
import { openTool, pdfBytes } from './toolFixtures.mjs';
import { files, page, setUpToolTests } from './toolSession.mjs';

setUpToolTests({
  browserOptions: { initScript: bridgeInitScript },
  documents: {
    'photos.pdf': pdfBytes(3),
    'large.pdf': pdfBytes(60),
    'report4.pdf': pdfBytes(4),
    'Report.PDF': pdfBytes(1),
    'small.pdf': pdfBytes(1),
    'photo.png': pngBytes(4, 4),
    'b.jpeg': pngBytes(3, 3),
  },
});

const dropZone = () => page.getByRole('button', { name: /click to browse/ });
const sameBytes = (numbers, buffer) => numbers.length === buffer.length && numbers.every((b, i) => b === buffer[i]);

describe('Compress on the desktop road', () => {
  it('sends the document and preset, shows the reply and writes its bytes where the user saves', async () => {
    const input = await readFile(files.path('photos.pdf'));
    const output = await readFile(files.path('small.pdf'));
    let written = null;
    const calls = await answerBridgeCalls(page, {
      ...fileHandlers(files, () => '/in/photos.pdf'),
      compress_pdf_bytes: ({ data, preset }) => {
        assert.equal(preset, 'balanced');
        assert.ok(sameBytes(data, input), 'the document crosses as its own bytes');
        return { originalSize: 1048576, compressedSize: 209715, percentSaved: 80.0, data: Array.from(output) };
      },
      'plugin:dialog|save': ({ options }) => {
        assert.equal(options.defaultPath, 'photos_compressed.pdf');
        return '/out/photos_compressed.pdf';
      },
      'plugin:fs|write_file': (args, body) => {
        written = body;
        return null;
      },
    });
    await openTool(page, 'Compress');
    await dropZone().click();
    await page.getByTestId('pdf-card').getByText('3 pages · ').waitFor();
    await page.getByRole('button', { name: 'Compress — Balanced' }).click();
    await page.getByText('1.0 MB →').waitFor();
    assert.equal(await page.getByTestId('compressed-size').textContent(), '204.8 KB');
    assert.equal(await page.getByTestId('compress-result-line').textContent(), '80.0% smaller');
    const bar = await page.getByTestId('compress-bar').evaluate((el) => el.style.width);
    assert.equal(parseFloat(bar).toFixed(1), '20.0');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Compression complete · photos_compressed.pdf').waitFor();
    assert.ok(written && Buffer.compare(written, output) === 0, 'the saved file holds the reply bytes');
    assert.equal(await page.getByTestId('compress-result').count(), 1);
    assert.deepEqual(
      calls.map((c) => c.command),
      ['plugin:dialog|open', 'plugin:fs|read_file', 'compress_pdf_bytes', 'plugin:dialog|save', 'plugin:fs|write_file'],
    );
  });

  it('shows its own text for any failure of the command', async () => {
    await answerBridgeCalls(page, {
      ...fileHandlers(files, () => '/in/photos.pdf'),
      compress_pdf_bytes: () => ({ reject: 'Compression task failed: task 4 panicked with "boom"' }),
    });
    await openTool(page, 'Compress');
    await dropZone().click();
    await page.getByRole('button', { name: 'Compress — Balanced' }).click();
    await page.getByText('Compression failed. Please try again.').waitFor();
    assert.equal(await page.getByText('panicked').count(), 0);
    assert.equal(await page.getByTestId('compress-result').count(), 0);
    assert.equal(await page.getByTestId('pdf-card').count(), 1);
  });

  it('drops a result that arrives after its document was removed', async () => {
    const output = await readFile(files.path('small.pdf'));
    let release;
    const replied = new Promise((resolve) => (release = resolve));
    await answerBridgeCalls(page, {
      ...fileHandlers(files, () => '/in/photos.pdf'),
      compress_pdf_bytes: async () => {
        await replied;
        return { originalSize: 1000, compressedSize: 500, percentSaved: 50.0, data: Array.from(output) };
      },
    });
    await openTool(page, 'Compress');
    await dropZone().click();
    await page.getByRole('button', { name: 'Compress — Balanced' }).click();
    await page.getByTestId('compress-busy').waitFor();
    await page.getByRole('button', { name: 'Remove photos.pdf' }).click();
    release();
    await page.getByTestId('compress-busy').waitFor({ state: 'detached' });
    await dropZone().click();
    await page.getByTestId('pdf-card').waitFor();
    assert.equal(await page.getByTestId('save-panel').count(), 0);
    assert.equal(await page.getByTestId('compress-result').count(), 0);
    await page.getByRole('button', { name: 'Compress — Balanced' }).waitFor();
  });

  it('notes a large file before a run but not beside a result, never for Lossless; hands the result on to Organise', async () => {
    const output = await readFile(files.path('large.pdf'));
    await answerBridgeCalls(page, {
      ...fileHandlers(files, () => '/in/large.pdf'),
      compress_pdf_bytes: () => ({ originalSize: output.length, compressedSize: output.length, percentSaved: 0.4, data: Array.from(output) }),
    });
    await openTool(page, 'Compress');
    await dropZone().click();
    const note = page.getByText('Large file (60 pages) — compression may take a moment.');
    await note.waitFor();
    await page.getByRole('button', { name: 'Compress — Balanced' }).click();
    await page.getByTestId('save-panel').waitFor();
    assert.equal(await note.count(), 0);
    // 0.4 % saved: no reduction, neutral colours, "Save anyway".
    assert.equal(await page.getByTestId('compress-result-line').textContent(), 'No reduction');
    await page.getByRole('button', { name: 'Save anyway' }).waitFor();
    await page.getByRole('button', { name: 'Open in Organise →' }).click();
    await page.getByText('large_compressed.pdf').first().waitFor();

    await openTool(page, 'Compress');
    await page.getByRole('radio', { name: /^Lossless/ }).click();
    assert.equal(await note.count(), 0);
    await page.getByRole('radio', { name: /^Maximum/ }).click();
    await note.waitFor();
  });
});

describe('Convert on the desktop road', () => {
  it('exports 4 pages with a progress block fed by the page events', async () => {
    const seen = [];
    await answerBridgeCalls(page, {
      ...fileHandlers(files, (options) => (options.directory ? '/out' : '/in/report4.pdf')),
      pdf_to_images_bytes: async (args) => {
        assert.deepEqual({ ...args, data: args.data.length }, { data: (await readFile(files.path('report4.pdf'))).length, outputDir: '/out', format: 'jpg', dpi: 150, filename: 'scan.pdf' });
        const block = page.getByTestId('export-progress');
        seen.push(await block.innerText());
        for (let p = 1; p <= 4; p += 1) {
          await emitEvent(page, 'convert-progress', { currentPage: p, totalPages: 4 });
          await block.getByText(`Rendering page ${p} of 4...`).waitFor();
          seen.push(await block.innerText());
        }
        return [1, 2, 3, 4].map((n) => ({
          pageNumber: n,
          filePath: `/out/scan_page_00${n}.jpg`,
          fileName: `scan_page_00${n}.jpg`,
          width: 1275,
          height: 1650,
          fileSize: 256 * 1024,
        }));
      },
    });
    await openTool(page, 'Convert');
    await page.getByRole('radio', { name: /^PDF → Images/ }).click();
    await dropZone().click();
    await page.getByLabel('Base filename').fill('scan');
    await page.getByRole('button', { name: 'Export 4 pages as JPG' }).click();
    await page.getByText('4 pages exported').waitFor();
    assert.deepEqual(
      seen.map((text) => text.replace(/\s+/g, ' ').trim()),
      ['Preparing export... 0%', 'Rendering page 1 of 4... 25%', 'Rendering page 2 of 4... 50%', 'Rendering page 3 of 4... 75%', 'Rendering page 4 of 4... 100%'],
    );
    await page.getByText('Total size: 1.0 MB · JPG at 150 DPI').waitFor();
    await page.getByText('Conversion complete · 4 images (1.0 MB)').waitFor();
    // Switching to PNG leaves the last export's description alone.
    await page.getByRole('radio', { name: /^PNG/ }).click();
    await page.getByText('JPG at 150 DPI').waitFor();
  });

  it('exports a one-page PDF under the chosen name without touching the usual intermediate name', async () => {
    let exported = null;
    const renames = [];
    await answerBridgeCalls(page, {
      ...fileHandlers(files, () => '/in/Report.PDF'),
      'plugin:dialog|save': ({ options }) => {
        assert.equal(options.defaultPath, 'Report_page_001.jpg');
        assert.deepEqual(options.filters, [{ name: 'JPEG Images', extensions: ['jpg', 'jpeg'] }]);
        return '/out/cover.jpg';
      },
      pdf_to_images_bytes: ({ outputDir, filename }) => {
        assert.equal(outputDir, '/out');
        assert.match(filename, /^\.folvane-export-[0-9a-f-]{36}\.pdf$/);
        exported = `/out/${filename.slice(0, -4)}_page_001.jpg`;
        return [{ pageNumber: 1, filePath: exported, fileName: exported.slice(5), width: 1275, height: 1650, fileSize: 1000 }];
      },
      'plugin:fs|rename': (args) => {
        renames.push(args);
        return null;
      },
    });
    await openTool(page, 'Convert');
    await page.getByRole('radio', { name: /^PDF → Images/ }).click();
    await dropZone().click();
    assert.equal(await page.getByLabel('Filename').inputValue(), 'Report');
    await page.getByRole('button', { name: 'Save as JPG' }).click();
    await page.getByText('Conversion complete · cover.jpg').waitFor();
    assert.deepEqual(renames, [{ oldPath: exported, newPath: '/out/cover.jpg' }]);
    await page.getByText('1 page exported').waitFor();
  });

  it('saves each image as its own PDF in the chosen folder, an emptied name as image_N.pdf', async () => {
    const written = [];
    await answerBridgeCalls(page, {
      ...fileHandlers(files, (options) => (options.directory ? '/out' : ['/in/photo.png', '/in/b.jpeg'])),
      images_to_pdf_bytes: ({ images, outputPath }) => {
        written.push([outputPath, images.map((i) => i.filename)]);
        return { outputPath, pageCount: 1, totalSize: 100 };
      },
    });
    await openTool(page, 'Convert');
    await dropZone().click();
    await page.getByText('2 images', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Save as individual PDFs' }).click();
    await page.getByRole('textbox', { name: 'b.jpeg' }).fill('');
    await page.getByRole('button', { name: 'Save All' }).click();
    await page.getByText('Conversion complete · 2 PDFs saved').waitFor();
    assert.deepEqual(written, [
      ['/out/photo.pdf', ['photo.png']],
      ['/out/image_2.pdf', ['b.jpeg']],
    ]);
    assert.equal(await page.getByTestId('rename-panel').count(), 0);
  });

  it('shows its own text when the export command fails', async () => {
    await answerBridgeCalls(page, {
      ...fileHandlers(files, (options) => (options.directory ? '/out' : '/in/report4.pdf')),
      pdf_to_images_bytes: () => ({ reject: 'Export task failed: task 2 was cancelled' }),
    });
    await openTool(page, 'Convert');
    await page.getByRole('radio', { name: /^PDF → Images/ }).click();
    await dropZone().click();
    await page.getByRole('button', { name: 'Export 4 pages as JPG' }).click();
    await page.getByText('Conversion failed. Please try again.').waitFor();
    assert.equal(await page.getByText('cancelled').count(), 0);
  });
});
