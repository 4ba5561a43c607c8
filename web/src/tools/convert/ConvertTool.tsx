import { useTranslation } from 'react-i18next';
import { StatusBar } from '../../components/StatusBar';
import { useCompleteStatusReset } from '../../hooks/useCompleteStatusReset';
import { ErrorBox } from '../shared/ErrorBox';
import { ConvertModeSelector } from './ConvertModeSelector';
import { ImagesToPdfPanel } from './ImagesToPdfPanel';
import { PdfToImagesPanel } from './PdfToImagesPanel';
import { useConvertStore } from './convertStore';

export function ConvertTool() {
  const { t } = useTranslation();
  const mode = useConvertStore((s) => s.mode);
  const setMode = useConvertStore((s) => s.setMode);
  const isConverting = useConvertStore((s) => s.isConverting);
  const error = useConvertStore((s) => s.error);
  const status = useConvertStore((s) => s.convertStatus);
  const setConvertStatus = useConvertStore((s) => s.setConvertStatus);
  const fileCount = useConvertStore((s) => (s.mode === 'images-to-pdf' ? s.imageFiles.length : s.pdfFile ? 1 : 0));
  useCompleteStatusReset(status, setConvertStatus);

  return (
    <section data-tool="convert" aria-label={t('tools.convert')} className="flex flex-1 flex-col gap-4">
      <ConvertModeSelector mode={mode} setMode={setMode} disabled={isConverting} />
      <ErrorBox message={error} />
      <div className="flex flex-1 flex-col">{mode === 'images-to-pdf' ? <ImagesToPdfPanel /> : <PdfToImagesPanel />}</div>
      <StatusBar fileCount={fileCount} status={status} processingLabel={t('convert.processingLabel')} completeLabel={t('convert.completeLabel')} />
    </section>
  );
}
