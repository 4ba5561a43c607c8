import { Upload } from 'lucide-react';
import { useState, type DragEvent, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { openImageFiles, openPdfFiles } from '../lib/bridge';
import { isAcceptedFile } from '../lib/intake/fileKinds';
import { READ_FAILED_MESSAGE } from '../lib/intake/loadPdfFile';
import { useToastStore } from '../stores/toastStore';

export interface DropZoneProps {
  onFilesSelected: (files: File[]) => void;
  disabled?: boolean;
  multiple?: boolean;
  acceptImages?: boolean;
  imagesOnly?: boolean;
}

type Kind = 'images' | 'pdfOrImages' | 'pdf';

const texts = {
  images: {
    multiple: ['dropzone.dropImages', 'dropzone.acceptsImages'],
    single: ['dropzone.dropImage', 'dropzone.acceptsImage'],
    rejected: 'toast.unsupportedImages',
  },
  pdfOrImages: {
    multiple: ['dropzone.dropPdfOrImages', 'dropzone.acceptsPdfImages'],
    single: ['dropzone.dropPdfOrImage', 'dropzone.acceptsPdfImage'],
    rejected: 'toast.unsupportedPdfImages',
  },
  pdf: {
    multiple: ['dropzone.dropPdfs', 'dropzone.acceptsPdfs'],
    single: ['dropzone.dropPdf', 'dropzone.acceptsPdf'],
    rejected: 'toast.unsupportedPdf',
  },
} as const;

export function DropZone({ onFilesSelected, disabled = false, multiple = true, acceptImages = false, imagesOnly = false }: DropZoneProps) {
  const { t } = useTranslation();
  const [highlighted, setHighlighted] = useState(false);
  const kind: Kind = imagesOnly ? 'images' : acceptImages ? 'pdfOrImages' : 'pdf';
  const [prompt, accepts] = texts[kind][multiple ? 'multiple' : 'single'];

  const onDragOver = (event: DragEvent) => {
    // Always prevented, or the window would navigate to the dropped file.
    event.preventDefault();
    if (!disabled) setHighlighted(true);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setHighlighted(false);
    if (disabled) return;
    const dropped = Array.from(event.dataTransfer.files);
    const accepted = dropped.filter((file) => isAcceptedFile(file, acceptImages, imagesOnly));
    if (accepted.length < dropped.length) useToastStore.getState().addToast(t(texts[kind].rejected));
    const passed = multiple ? accepted : accepted.slice(0, 1);
    if (passed.length > 0) onFilesSelected(passed);
  };

  const browse = async () => {
    if (disabled) return;
    let files: File[];
    try {
      files = imagesOnly ? await openImageFiles({ multiple }) : await openPdfFiles({ multiple, acceptImages });
    } catch {
      // The shell's own text is never shown; the user learns that nothing was loaded.
      useToastStore.getState().addToast(READ_FAILED_MESSAGE);
      return;
    }
    if (files.length > 0) onFilesSelected(multiple ? files : files.slice(0, 1));
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      void browse();
    }
  };

  return (
    <div
      role="button"
      tabIndex={0}
      aria-disabled={disabled || undefined}
      data-testid="drop-zone"
      className="flex flex-col items-center justify-center text-center cursor-pointer border-2 border-dashed p-8 transition-colors duration-150"
      style={{
        borderRadius: 12,
        borderColor: highlighted ? 'var(--color-accent)' : 'var(--color-border)',
        background: highlighted ? 'var(--color-surface-hover)' : 'var(--color-surface)',
      }}
      onClick={() => void browse()}
      onKeyDown={onKeyDown}
      onDragOver={onDragOver}
      onDragLeave={() => setHighlighted(false)}
      onDrop={onDrop}
    >
      <Upload
        size={32}
        className="mb-3"
        style={{ color: highlighted ? 'var(--color-accent)' : 'var(--color-text-secondary)' }}
        aria-hidden
      />
      <p className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>
        {t(prompt)}
      </p>
      <p className="text-xs mt-1" style={{ color: 'var(--color-text-secondary)' }}>
        {t(accepts)}
      </p>
    </div>
  );
}
