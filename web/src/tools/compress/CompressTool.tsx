import { Clock, Info, TriangleAlert, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { DropZone } from '../../components/DropZone';
import { StatusBar } from '../../components/StatusBar';
import { useCompleteStatusReset } from '../../hooks/useCompleteStatusReset';
import { randomId } from '../../lib/randomId';
import { ErrorBox } from '../shared/ErrorBox';
import { HandOffButton, SavePanel } from '../shared/SavePanel';
import { useOpenPdf } from '../shared/useOpenPdf';
import { useSaveResult } from '../shared/useSaveResult';
import { useIncomingTransfer } from '../useIncomingTransfer';
import { CompressBusyView } from './CompressBusyView';
import { CompressResultCard } from './CompressResultCard';
import { PdfDocumentCard } from './PdfDocumentCard';
import { PresetCards } from './PresetCards';
import { compressDocument } from './compressDocument';
import { COMPRESS_FALLBACK_NAME, compressedOutputName } from './compressedOutputName';
import { LARGE_FILE_PAGES, LOW_SAVING_PERCENT, type CompressPreset, type CompressStats } from './compressPresets';
import { useCompressStore } from './compressStore';

interface FallbackNote {
  requested: CompressPreset;
  actual: CompressPreset;
}

function Note({ icon, children, tone }: { icon: ReactNode; children: ReactNode; tone: 'error' | 'info' }) {
  const color = tone === 'error' ? 'var(--color-error)' : 'var(--color-text-secondary)';
  const tint = tone === 'error' ? 'color-mix(in srgb, var(--color-error) 8%, transparent)' : 'var(--color-surface)';
  return (
    <div className="flex items-start gap-2 rounded-md px-3 py-2 text-xs" style={{ color, background: tint }} role="note">
      <span className="mt-px shrink-0">{icon}</span>
      <span>{children}</span>
    </div>
  );
}

export function CompressTool() {
  const { t } = useTranslation();
  const file = useCompressStore((s) => s.file);
  const preset = useCompressStore((s) => s.preset);
  const status = useCompressStore((s) => s.compressStatus);
  const isCompressing = useCompressStore((s) => s.isCompressing);
  const error = useCompressStore((s) => s.error);
  const setCompressStatus = useCompressStore((s) => s.setCompressStatus);
  useCompleteStatusReset(status, setCompressStatus);

  const [stats, setStats] = useState<CompressStats | null>(null);
  const [note, setNote] = useState<FallbackNote | null>(null);
  const clearResult = () => {
    setStats(null);
    setNote(null);
  };

  const result = useSaveResult({
    fallbackName: COMPRESS_FALLBACK_NAME,
    failureText: t('error.saveFailed'),
    onSaved: (filename, filePath) => setCompressStatus({ state: 'complete', filename, filePath }),
    onFailed: (message) => useCompressStore.getState().setError(message),
  });

  useIncomingTransfer((transfer) => {
    useCompressStore.getState().setFile({
      id: randomId(),
      name: transfer.name,
      pageCount: transfer.pageCount,
      sizeBytes: transfer.sizeBytes,
      arrayBuffer: transfer.data,
    });
  });

  const onFilesSelected = useOpenPdf((pdf) => {
    useCompressStore.getState().setFile(pdf);
    clearResult();
  });

  const remove = () => {
    useCompressStore.getState().clearFile();
    result.close();
    clearResult();
  };

  const choosePreset = (next: CompressPreset) => {
    useCompressStore.getState().setPreset(next);
    clearResult();
  };

  const closePanel = () => {
    result.close();
    clearResult();
  };

  const run = async () => {
    const store = useCompressStore.getState();
    const doc = store.file;
    if (!doc || store.isCompressing || result.isOpen) return;
    const requested = store.preset;
    store.setCompressing(true);
    store.setProgress(0);
    store.setError(null);
    clearResult();
    result.close();
    store.setCompressStatus({ state: 'processing', progress: 0 });
    // A result for a document that was removed (or replaced) meanwhile is dropped.
    const stillLoaded = () => useCompressStore.getState().file?.id === doc.id;
    try {
      const outcome = await compressDocument(new Uint8Array(doc.arrayBuffer), requested, (progress) => {
        const current = useCompressStore.getState();
        current.setProgress(progress);
        current.setCompressStatus({ state: 'processing', progress });
      });
      if (!stillLoaded()) return;
      setNote(outcome.usedFallback ? { requested, actual: outcome.actualPreset } : null);
      const copy = outcome.result.pdf.slice();
      const defaultName = compressedOutputName(doc.name);
      setStats(outcome.result.stats);
      useCompressStore.getState().setCompressStatus({ state: 'ready' });
      result.present(outcome.result.pdf, defaultName, {
        data: copy.buffer,
        name: defaultName,
        pageCount: doc.pageCount,
        sizeBytes: copy.length,
      });
    } catch (failure) {
      if (stillLoaded()) {
        useCompressStore.getState().setError(failure instanceof Error ? failure.message : t('error.compressFailed'));
      }
    } finally {
      const current = useCompressStore.getState();
      if (current.compressStatus.state === 'processing') current.setCompressStatus({ state: 'ready' });
      current.setCompressing(false);
    }
  };

  const lowSaving = stats !== null && !(stats.percentageSaved >= LOW_SAVING_PERCENT);
  const showLargeNote =
    file !== null && file.pageCount >= LARGE_FILE_PAGES && preset !== 'lossless' && !result.isOpen && stats === null;

  return (
    <section data-tool="compress" aria-label={t('tools.compress')} className="flex flex-1 flex-col gap-4">
      <div className="flex flex-1 flex-col gap-4">
        {file === null && <DropZone onFilesSelected={onFilesSelected} disabled={isCompressing} multiple={false} />}
        <ErrorBox message={error} />
        {file !== null && (
          <>
            <PdfDocumentCard name={file.name} pageCount={file.pageCount} sizeBytes={file.sizeBytes} onRemove={remove} />
            <PresetCards preset={preset} onChange={choosePreset} disabled={isCompressing || result.isOpen} />
            {preset === 'maximum' && (
              <Note tone="error" icon={<TriangleAlert size={14} aria-hidden />}>
                {t('compress.maxWarning')}
              </Note>
            )}
            {showLargeNote && (
              <Note tone="info" icon={<Clock size={14} aria-hidden />}>
                {t('compress.largeFile', { pages: file.pageCount })}
              </Note>
            )}
          </>
        )}
        {stats !== null && note !== null && (
          <Note tone="info" icon={<Info size={14} aria-hidden />}>
            {t('compress.fallbackNote', { requested: t(`compress.${note.requested}`), actual: t(`compress.${note.actual}`) })}
          </Note>
        )}
        {stats !== null && <CompressResultCard stats={stats} preset={preset} />}
        {isCompressing && <CompressBusyView />}
        {result.isOpen ? (
          <SavePanel
            name={result.name}
            onNameChange={result.setName}
            onSave={() => void result.save()}
            onClose={closePanel}
            saveLabel={lowSaving ? t('compress.saveAnyway') : t('save.save')}
            disabled={result.isSaving}
            borderColor={lowSaving ? 'var(--color-border)' : 'var(--color-accent)'}
            nameRowEnd={
              <button
                type="button"
                className="btn-icon shrink-0 rounded-md p-2"
                style={{ color: 'var(--color-text-secondary)' }}
                aria-label={t('save.cancel')}
                title={t('save.cancel')}
                onClick={closePanel}
              >
                <X size={16} aria-hidden />
              </button>
            }
          >
            {result.handOff && (
              <HandOffButton label={t('compress.openOrganise')} onClick={() => result.handOffTo('organise')} />
            )}
          </SavePanel>
        ) : (
          file !== null && (
            <button
              type="button"
              className="btn-primary rounded-md px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
              style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
              disabled={isCompressing}
              onClick={() => void run()}
            >
              {isCompressing ? t('compress.compressingDots') : t('compress.compressButton', { preset: t(`compress.${preset}`) })}
            </button>
          )
        )}
      </div>
      <StatusBar
        fileCount={file ? 1 : 0}
        status={status}
        processingLabel={t('compress.processingLabel')}
        completeLabel={t('compress.completeLabel')}
      />
    </section>
  );
}
