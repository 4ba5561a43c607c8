import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { initI18n } from '../i18n';
import { useToastStore } from '../stores/toastStore';
import { DropZone } from './DropZone';

const bridge = vi.hoisted(() => ({ openPdfFiles: vi.fn(), openImageFiles: vi.fn() }));
vi.mock('../lib/bridge', () => bridge);

beforeAll(() => initI18n());
afterEach(() => {
  cleanup();
  useToastStore.setState(useToastStore.getInitialState());
  vi.clearAllMocks();
});

const pdf = (name: string) => new File(['%PDF-'], name, { type: 'application/pdf' });
const toastTexts = () => useToastStore.getState().toasts.map((t) => t.message);
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('DropZone dialog', () => {
  it('says so when the chosen files cannot be read, and passes nothing on', async () => {
    bridge.openPdfFiles.mockRejectedValue('failed to read /home/u/a.pdf: permission denied');
    const onFilesSelected = vi.fn();
    render(<DropZone onFilesSelected={onFilesSelected} />);
    fireEvent.click(screen.getByRole('button'));
    await settle();
    expect(onFilesSelected).not.toHaveBeenCalled();
    // The shell's own text never reaches the user.
    expect(toastTexts()).toEqual(['Could not read this file. Please try again.']);
  });

  it.each([
    ['a click', (el: HTMLElement) => fireEvent.click(el)],
    ['Enter', (el: HTMLElement) => fireEvent.keyDown(el, { key: 'Enter' })],
    ['Space', (el: HTMLElement) => fireEvent.keyDown(el, { key: ' ' })],
  ])('opens the dialog on %s with the zone kind and passes one file when single', async (_, act) => {
    bridge.openPdfFiles.mockResolvedValue([pdf('a.pdf'), pdf('b.pdf')]);
    const onFilesSelected = vi.fn();
    render(<DropZone onFilesSelected={onFilesSelected} multiple={false} acceptImages />);
    act(screen.getByRole('button'));
    await settle();
    expect(bridge.openPdfFiles).toHaveBeenCalledWith({ multiple: false, acceptImages: true });
    expect(onFilesSelected.mock.calls[0][0].map((f: File) => f.name)).toEqual(['a.pdf']);
  });

  it('asks for images only in an images-only zone, and does nothing when disabled', async () => {
    bridge.openImageFiles.mockResolvedValue([]);
    const onFilesSelected = vi.fn();
    const { rerender } = render(<DropZone onFilesSelected={onFilesSelected} imagesOnly acceptImages disabled />);
    fireEvent.click(screen.getByRole('button'));
    await settle();
    expect(bridge.openImageFiles).not.toHaveBeenCalled();

    rerender(<DropZone onFilesSelected={onFilesSelected} imagesOnly acceptImages />);
    fireEvent.click(screen.getByRole('button'));
    await settle();
    expect(bridge.openImageFiles).toHaveBeenCalledWith({ multiple: true });
    expect(onFilesSelected).not.toHaveBeenCalled(); // a cancelled dialog passes nothing
  });
});

describe('DropZone drop', () => {
  const drop = (el: HTMLElement, files: File[]) => fireEvent.drop(el, { dataTransfer: { files } });

  it('passes the accepted files in order and raises one notice however many were refused', () => {
    const onFilesSelected = vi.fn();
    render(<DropZone onFilesSelected={onFilesSelected} />);
    const files = [pdf('1.pdf'), new File(['x'], 'a.txt', { type: 'text/plain' }), pdf('2.pdf'), new File(['x'], 'b.doc'), pdf('3.PDF')];
    drop(screen.getByRole('button'), files);
    expect(onFilesSelected.mock.calls[0][0].map((f: File) => f.name)).toEqual(['1.pdf', '2.pdf', '3.PDF']);
    expect(toastTexts()).toEqual(['Unsupported file type. Please use a PDF file.']);
  });

  it('calls nothing when every file is refused, and ignores drops while disabled', () => {
    const onFilesSelected = vi.fn();
    const { rerender } = render(<DropZone onFilesSelected={onFilesSelected} imagesOnly />);
    drop(screen.getByRole('button'), [pdf('a.pdf')]);
    expect(onFilesSelected).not.toHaveBeenCalled();
    expect(toastTexts()).toEqual(['Unsupported file type. Please use image files (PNG, JPG, WEBP, BMP, TIFF, GIF).']);

    rerender(<DropZone onFilesSelected={onFilesSelected} disabled />);
    drop(screen.getByRole('button'), [pdf('a.pdf')]);
    expect(onFilesSelected).not.toHaveBeenCalled();
    expect(toastTexts()).toHaveLength(1);
  });
});
