import { useTranslation } from 'react-i18next';
import type { DocumentFile } from '../../lib/intake/documentFile';
import { loadPdfFile } from '../../lib/intake/loadPdfFile';
import { addToast } from '../../stores/toastStore';

export type OpenedPdf = Omit<DocumentFile, 'sourceType'>;

/**
 * The chooser handler of a screen that holds one PDF: the first chosen file is loaded and handed
 * to `onOpened`; a file that cannot be read leaves the screen as it is and says why in a toast.
 */
export function useOpenPdf(onOpened: (pdf: OpenedPdf) => void): (files: File[]) => Promise<void> {
  const { t } = useTranslation();
  return async (files) => {
    const chosen = files[0];
    if (!chosen) return;
    try {
      const { id, name, pageCount, sizeBytes, arrayBuffer } = await loadPdfFile(chosen);
      onOpened({ id, name, pageCount, sizeBytes, arrayBuffer });
    } catch (failure) {
      addToast(failure instanceof Error ? failure.message : t('error.readFailed', { name: chosen.name }));
    }
  };
}
