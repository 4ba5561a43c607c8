import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../../i18n';
import { ConvertTool } from './ConvertTool';
import { useConvertStore, type ConvertPdf, type ImageEntry } from './convertStore';

const dialogs = vi.hoisted(() => ({ pickSavePath: vi.fn(), pickFolder: vi.fn() }));
vi.mock('../../lib/bridge', async (original) => ({ ...(await original<object>()), ...dialogs }));
const exporter = vi.hoisted(() => ({ exportPdfPages: vi.fn(), exportSinglePageImage: vi.fn() }));
vi.mock('./exportPdfPages', () => exporter);
vi.mock('./desktopConvertBridge', () => ({
  desktopConvertBridge: { isDesktop: () => true, call: vi.fn(), listen: vi.fn(), rename: vi.fn() },
}));

beforeAll(() => initI18n());
afterEach(() => {
  cleanup();
  useConvertStore.setState(useConvertStore.getInitialState());
  vi.clearAllMocks();
});

const image: ImageEntry = {
  id: 'i1',
  name: 'scan.png',
  sizeBytes: 10,
  width: 4,
  height: 4,
  thumbnailUrl: 'blob:x',
  arrayBuffer: new ArrayBuffer(10),
};
const pdf: ConvertPdf = { id: 'p1', name: 'deck.pdf', pageCount: 2, sizeBytes: 10, arrayBuffer: new ArrayBuffer(10) };
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const click = (name: string | RegExp) => fireEvent.click(screen.getByRole('button', { name }));

describe('Convert dialogs that fail', () => {
  it.each([
    ['Images → PDF save', 'images-to-pdf', async () => click(/^Save as one PDF/)],
    [
      'Images → PDF Save All',
      'images-to-pdf',
      async () => {
        click('Save as individual PDFs');
        click('Save All');
      },
    ],
    ['PDF → Images export', 'pdf-to-images', async () => click('Export 2 pages as JPG')],
  ] as const)('%s shows the conversion failure and stays usable', async (_, mode, run) => {
    useConvertStore.setState({ mode, imageFiles: [image], pdfFile: pdf });
    // The shell rejects with a plain text, never an Error.
    dialogs.pickSavePath.mockRejectedValue('dialog unavailable');
    dialogs.pickFolder.mockRejectedValue('dialog unavailable');
    render(<ConvertTool />);
    await run();
    await settle();
    expect(screen.getByText('Conversion failed. Please try again.')).toBeTruthy();
    expect(useConvertStore.getState()).toMatchObject({ isConverting: false, convertStatus: { state: 'ready' } });
  });
});

describe('Convert export result', () => {
  it('keeps the format and resolution it was made with across a switch away and back', async () => {
    useConvertStore.setState({ mode: 'pdf-to-images', pdfFile: pdf, outputFormat: 'png', dpi: 300 });
    dialogs.pickFolder.mockResolvedValue('/out');
    const record = (n: number) => ({ pageNumber: n, filePath: `/out/${n}.png`, fileName: `${n}.png`, width: 1, height: 1, fileSize: 5 });
    exporter.exportPdfPages.mockResolvedValue([record(1), record(2)]);
    render(<ConvertTool />);
    click('Export 2 pages as PNG');
    await settle();
    expect(screen.getByTestId('export-result').textContent).toContain('PNG at 300 DPI');

    useConvertStore.getState().setOutputFormat('jpg');
    useConvertStore.getState().setDpi(72);
    cleanup();
    render(<ConvertTool />);
    expect(screen.getByTestId('export-result').textContent).toContain('PNG at 300 DPI');
  });
});
