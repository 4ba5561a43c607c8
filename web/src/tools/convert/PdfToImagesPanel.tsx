import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DropZone } from '../../components/DropZone';
import { pickFolder, pickSavePath, type DialogFilter } from '../../lib/bridge';
import { formatFileSize } from '../../lib/intake/formatFileSize';
import { PdfDocumentCard } from '../compress/PdfDocumentCard';
import { ChoiceCard } from '../shared/ChoiceCard';
import { useOpenPdf } from '../shared/useOpenPdf';
import { DESKTOP_ONLY_MESSAGE } from './convertBridge';
import { dpiOptions, formatOptions, useConvertStore } from './convertStore';
import { desktopConvertBridge } from './desktopConvertBridge';
import { exportPdfPages, exportSinglePageImage } from './exportPdfPages';
import {
  exportBaseName,
  formatExtension,
  lastPathComponent,
  pagePercent,
  singlePageFileName,
  withoutPdfSuffix,
  type ImageFormat,
} from './exportNames';

const imageFilters: Record<ImageFormat, DialogFilter> = {
  png: { name: 'PNG Images', extensions: ['png'] },
  jpg: { name: 'JPEG Images', extensions: ['jpg', 'jpeg'] },
};

export function PdfToImagesPanel() {
  const { t } = useTranslation();
  const pdfFile = useConvertStore((s) => s.pdfFile);
  const outputFormat = useConvertStore((s) => s.outputFormat);
  const dpi = useConvertStore((s) => s.dpi);
  const exportedPages = useConvertStore((s) => s.exportedPages);
  const exportSettings = useConvertStore((s) => s.exportSettings);
  const isConverting = useConvertStore((s) => s.isConverting);
  const [baseField, setBaseField] = useState(() => (pdfFile ? withoutPdfSuffix(pdfFile.name) : ''));
  const [pageProgress, setPageProgress] = useState<{ currentPage: number; totalPages: number } | null>(null);

  const intake = useOpenPdf((pdf) => {
    useConvertStore.getState().setPdfFile(pdf);
    setBaseField(withoutPdfSuffix(pdf.name));
  });

  const remove = () => {
    useConvertStore.getState().clearPdfFile();
    setBaseField('');
  };

  const ext = formatExtension(outputFormat);
  const base = pdfFile ? exportBaseName(baseField, pdfFile.name) : '';

  const runExport = async () => {
    const store = useConvertStore.getState();
    const pdf = store.pdfFile;
    if (!pdf || store.isConverting) return;
    if (!desktopConvertBridge.isDesktop()) {
      store.setError(DESKTOP_ONLY_MESSAGE);
      return;
    }
    const format = store.outputFormat;
    const resolution = store.dpi;
    let target: string | null;
    try {
      target =
        pdf.pageCount === 1
          ? await pickSavePath(singlePageFileName(base, format), [imageFilters[format]])
          : await pickFolder();
    } catch (failure) {
      store.setError(failure instanceof Error ? failure.message : t('error.convertFailed'));
      return;
    }
    if (!target) return;

    store.setConverting(true);
    store.setProgress(0);
    store.setError(null);
    setPageProgress(null);
    store.setConvertStatus({ state: 'processing', progress: 0 });
    const report = (progress: number) => {
      const current = useConvertStore.getState();
      current.setProgress(progress);
      current.setConvertStatus({ state: 'processing', progress });
    };
    const onPage = (currentPage: number, totalPages: number) => setPageProgress({ currentPage, totalPages });
    // A result that arrives after its PDF was removed or replaced is dropped.
    const stillLoaded = () => useConvertStore.getState().pdfFile?.id === pdf.id;
    const bytes = new Uint8Array(pdf.arrayBuffer);
    try {
      if (pdf.pageCount === 1) {
        const record = await exportSinglePageImage(bytes, target, format, resolution, desktopConvertBridge, report, onPage);
        if (!stillLoaded()) return;
        useConvertStore.getState().setExportedPages([record], { format, dpi: resolution });
        useConvertStore.getState().setConvertStatus({ state: 'complete', filename: lastPathComponent(target), filePath: target });
      } else {
        const records = await exportPdfPages(bytes, target, format, resolution, `${base}.pdf`, desktopConvertBridge, report, onPage);
        if (!stillLoaded()) return;
        const total = records.reduce((sum, record) => sum + record.fileSize, 0);
        useConvertStore.getState().setExportedPages(records, { format, dpi: resolution });
        useConvertStore.getState().setConvertStatus({
          state: 'complete',
          filename: `${records.length} images (${formatFileSize(total)})`,
          filePath: target,
        });
      }
    } catch (failure) {
      if (stillLoaded()) useConvertStore.getState().setError(failure instanceof Error ? failure.message : t('error.convertFailed'));
    } finally {
      const current = useConvertStore.getState();
      if (current.convertStatus.state === 'processing') current.setConvertStatus({ state: 'ready' });
      current.setConverting(false);
      setPageProgress(null);
    }
  };

  if (!pdfFile) {
    return <DropZone onFilesSelected={(files) => void intake(files)} disabled={isConverting} multiple={false} />;
  }

  const percent = pageProgress ? pagePercent(pageProgress.currentPage, pageProgress.totalPages) : 0;
  const totalSize = exportedPages.reduce((sum, record) => sum + record.fileSize, 0);

  return (
    <div className="flex flex-1 flex-col gap-4">
      <PdfDocumentCard name={pdfFile.name} pageCount={pdfFile.pageCount} sizeBytes={pdfFile.sizeBytes} onRemove={remove} />
      <div className="flex flex-col gap-2">
        <h3 className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>{t('convert.format')}</h3>
        <div className="grid grid-cols-2 gap-2" role="radiogroup" aria-label={t('convert.format')}>
          {formatOptions.map((option) => (
            <ChoiceCard key={option.value} compact chosen={option.value === outputFormat} disabled={isConverting} onClick={() => useConvertStore.getState().setOutputFormat(option.value)} title={option.value.toUpperCase()} subtitle={t(option.descKey)} />
          ))}
        </div>
      </div>
      <div className="flex flex-col gap-2">
        <h3 className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>{t('convert.resolution')}</h3>
        <div className="grid grid-cols-3 gap-2" role="radiogroup" aria-label={t('convert.resolution')}>
          {dpiOptions.map((option) => (
            <ChoiceCard key={option.value} compact chosen={option.value === dpi} disabled={isConverting} onClick={() => useConvertStore.getState().setDpi(option.value)} title={option.label} subtitle={t(option.descKey)} />
          ))}
        </div>
      </div>
      {!isConverting && (
        <div className="flex flex-col gap-1.5">
          <label className="text-sm font-medium" style={{ color: 'var(--color-text)' }} htmlFor="convert-base-name">
            {pdfFile.pageCount === 1 ? t('convert.filename') : t('convert.baseFilename')}
          </label>
          <div className="flex items-center gap-1 text-sm" style={{ color: 'var(--color-text-secondary)' }}>
            <input
              id="convert-base-name"
              type="text"
              className="min-w-0 flex-1 rounded-md px-3 py-1.5 text-sm outline-none"
              style={{ background: 'var(--color-bg)', color: 'var(--color-text)', border: '1px solid var(--color-border)' }}
              value={baseField}
              onChange={(event) => setBaseField(event.target.value)}
            />
            {pdfFile.pageCount === 1 && <span>_page_001.{ext}</span>}
          </div>
          {pdfFile.pageCount > 1 && (
            <p className="text-xs" style={{ color: 'var(--color-text-secondary)' }} data-testid="naming-hint">
              {t('convert.filesNaming', { base, ext })}
            </p>
          )}
        </div>
      )}
      {isConverting && (
        <div className="flex flex-col gap-1.5" data-testid="export-progress">
          <div className="flex justify-between text-xs" style={{ color: 'var(--color-text-secondary)' }}>
            <span>
              {pageProgress
                ? t('convert.renderingPage', { current: pageProgress.currentPage, total: pageProgress.totalPages })
                : t('convert.preparingExport')}
            </span>
            <span>{percent}%</span>
          </div>
          <div className="h-1.5 w-full overflow-hidden rounded-full" style={{ background: 'color-mix(in srgb, var(--color-accent) 15%, transparent)' }}>
            <div className="h-full rounded-full" style={{ width: `${percent}%`, background: 'var(--color-accent)' }} />
          </div>
        </div>
      )}
      {exportedPages.length > 0 && exportSettings && !isConverting && (
        <div className="flex flex-col gap-1 rounded-lg p-3" data-testid="export-result" style={{ border: '1px solid var(--color-success)', background: 'var(--color-card-bg)' }}>
          <span className="text-sm font-medium" style={{ color: 'var(--color-success)' }}>
            {t('convert.pagesExported', { count: exportedPages.length })}
          </span>
          <span className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
            {t('convert.totalSize', { size: formatFileSize(totalSize) })} ·{' '}
            {t('convert.formatAtDpi', { format: exportSettings.format.toUpperCase(), dpi: exportSettings.dpi })}
          </span>
        </div>
      )}
      {!isConverting && (
        <button
          type="button"
          className="btn-primary shrink-0 rounded-md px-4 py-2 text-sm font-medium"
          style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
          onClick={() => void runExport()}
        >
          {pdfFile.pageCount === 1
            ? t('convert.saveAsFormat', { format: outputFormat.toUpperCase() })
            : t('convert.exportPages', { count: pdfFile.pageCount, format: outputFormat.toUpperCase() })}
        </button>
      )}
    </div>
  );
}
