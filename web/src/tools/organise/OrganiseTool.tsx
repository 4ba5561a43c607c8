import { useDeferredValue, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DropZone } from '../../components/DropZone';
import { PagePreview } from '../../components/PagePreview';
import { PageSelector } from '../../components/PageSelector';
import { SplitPane } from '../../components/SplitPane';
import { StatusBar } from '../../components/StatusBar';
import { useCompleteStatusReset } from '../../hooks/useCompleteStatusReset';
import type { DocumentFile } from '../../lib/intake/documentFile';
import { formatFileSize } from '../../lib/intake/formatFileSize';
import { randomId } from '../../lib/randomId';
import { selectedPageCount } from '../../lib/intake/selectedPageCount';
import { pageIndexRange } from '../../lib/pages/pageRange';
import { startRenderer } from '../../lib/pages/pdfRenderer';
import { releaseFileRenders } from '../../lib/pages/thumbnailCache';
import { usePreviewStore } from '../../stores/previewStore';
import { addToast } from '../../stores/toastStore';
import { ErrorBox } from '../shared/ErrorBox';
import { FileCardHeader } from '../shared/FileCardHeader';
import { loadDocuments } from '../shared/loadDocuments';
import { ProgressBlock } from '../shared/ProgressBlock';
import { HandOffButton, SavePanel } from '../shared/SavePanel';
import { togglePageInSelection } from '../shared/togglePageInSelection';
import { useSaveResult } from '../shared/useSaveResult';
import { ORGANISE_FALLBACK_NAME, organisedOutputName, splitFileName } from './organiseFileNames';
import { useOrganiseStore } from './organiseStore';
import { RenamePanel } from './RenamePanel';
import { useIncomingTransfer } from '../useIncomingTransfer';
import { SAVE_FILES_FAILED, saveSplitFiles, type SaveSplitOutcome } from './saveSplitFiles';
import type { SplitPageFile } from './splitPdfPages';
import { forgetKeptDocument, organisePdfInWorker, pdfWork, splitPdfPagesInWorker } from '../../work/pdfWork';

const ORGANISE_FAILED = 'Something went wrong. Please try again.';

const failureMessage = (failure: unknown) => (failure instanceof Error ? failure.message : ORGANISE_FAILED);

/** Whether the document a job started on is still the loaded one; a late result is dropped. */
const stillLoaded = (fileId: string) => useOrganiseStore.getState().file?.id === fileId;

function replaceDocument(next: DocumentFile) {
  const current = useOrganiseStore.getState().file;
  if (current) {
    releaseFileRenders(current.id);
    forgetKeptDocument(current.id);
  }
  useOrganiseStore.getState().setFile(next);
}

export function OrganiseTool() {
  const { t } = useTranslation();
  const file = useOrganiseStore((s) => s.file);
  const selectedPages = useOrganiseStore((s) => s.selectedPages);
  const pageOrder = useOrganiseStore((s) => s.pageOrder);
  const rotations = useOrganiseStore((s) => s.rotations);
  const isOrganising = useOrganiseStore((s) => s.isOrganising);
  const organiseProgress = useOrganiseStore((s) => s.organiseProgress);
  const error = useOrganiseStore((s) => s.error);
  const organiseStatus = useOrganiseStore((s) => s.organiseStatus);
  const actions = useOrganiseStore.getState();
  const preview = usePreviewStore();

  const [splitFiles, setSplitFiles] = useState<SplitPageFile[] | null>(null);
  const [splitNames, setSplitNames] = useState<string[]>([]);
  const [splitProgress, setSplitProgress] = useState<{ current: number; total: number } | null>(null);

  useCompleteStatusReset(organiseStatus, actions.setOrganiseStatus);
  const result = useSaveResult({
    fallbackName: ORGANISE_FALLBACK_NAME,
    onSaved: (filename, filePath) => actions.setOrganiseStatus({ state: 'complete', filename, filePath }),
    onFailed: (message) => actions.setError(message),
  });

  // A hand-off from Merge or Compress is taken once, when the screen opens.
  useIncomingTransfer((transfer) =>
    replaceDocument({
      id: randomId(),
      name: transfer.name,
      pageCount: transfer.pageCount,
      sizeBytes: transfer.sizeBytes,
      arrayBuffer: transfer.data,
      sourceType: 'pdf',
    }),
  );

  // A document chosen here is read by both workers at once: start them while the dialog is open.
  useEffect(() => {
    pdfWork.warm();
    startRenderer();
  }, []);

  const fileId = file?.id;
  // A new document's page views are drawn in a render that input can interrupt, after its card:
  // drawn with the card, a large document's grid held the page up for a few hundred ms.
  const viewsFileId = useDeferredValue(fileId);
  useEffect(() => {
    const { file: current } = useOrganiseStore.getState();
    if (current) usePreviewStore.getState().open(current.id, current.arrayBuffer, 0, current.pageCount);
    else usePreviewStore.getState().close();
  }, [fileId]);

  // Results of a document that is gone go with it.
  const { close: closeResult } = result;
  const shownFileId = useRef(fileId);
  useEffect(() => {
    if (shownFileId.current === fileId) return;
    shownFileId.current = fileId;
    closeResult();
    setSplitFiles(null);
    setSplitNames([]);
  }, [fileId, closeResult]);

  const onFilesSelected = async (chosen: File[]) => {
    const { documents, failures } = await loadDocuments(chosen.slice(0, 1), { openForPages: true });
    if (documents[0]) replaceDocument(documents[0]);
    for (const message of failures) addToast(message);
  };

  const removeDocument = () => {
    if (file) {
      releaseFileRenders(file.id);
      forgetKeptDocument(file.id);
    }
    actions.clearFile();
  };

  const startJob = () => {
    actions.setOrganising(true);
    actions.setProgress(0);
    actions.setError(null);
    actions.setOrganiseStatus({ state: 'processing', progress: 0 });
  };

  const reportProgress = (progress: number) => {
    actions.setProgress(progress);
    actions.setOrganiseStatus({ state: 'processing', progress });
  };

  const saveAsOnePdf = async () => {
    if (!file) return;
    const { pageOrder: order, selectedPages: selection, rotations: turns } = useOrganiseStore.getState();
    startJob();
    try {
      const bytes = await organisePdfInWorker(file.arrayBuffer, {
        pageOrder: order,
        selectedPages: selection,
        rotations: turns,
        onProgress: (p) => stillLoaded(file.id) && reportProgress(p),
      }, file.id);
      if (!stillLoaded(file.id)) return;
      const name = organisedOutputName(file.name);
      const handOff = {
        data: bytes.slice().buffer,
        name,
        pageCount: selectedPageCount(file.pageCount, selection),
        sizeBytes: bytes.length,
      };
      actions.setOrganiseStatus({ state: 'ready' });
      result.present(bytes, name, handOff);
    } catch (failure) {
      if (!stillLoaded(file.id)) return;
      actions.setError(failureMessage(failure));
      actions.setOrganiseStatus({ state: 'ready' });
    } finally {
      actions.setOrganising(false);
    }
  };

  const saveAsIndividualPdfs = async () => {
    if (!file) return;
    const { pageOrder: order, selectedPages: selection, rotations: turns } = useOrganiseStore.getState();
    const kept = selection === 'all' ? null : new Set(selection);
    const total = order.filter((index) => !kept || kept.has(index)).length;
    startJob();
    setSplitProgress(null);
    try {
      const pages = await splitPdfPagesInWorker(file.arrayBuffer, {
        pageOrder: order,
        selectedPages: selection,
        rotations: turns,
        onProgress: (p) => {
          if (!stillLoaded(file.id)) return;
          setSplitProgress({ current: Math.round(p * total), total });
          reportProgress(p);
        },
      }, file.id);
      if (!stillLoaded(file.id)) return;
      setSplitFiles(pages);
      setSplitNames(pages.map((page) => splitFileName(file.name, page.pageNumber)));
      actions.setOrganiseStatus({ state: 'ready' });
    } catch (failure) {
      if (!stillLoaded(file.id)) return;
      actions.setError(failureMessage(failure));
      actions.setOrganiseStatus({ state: 'ready' });
    } finally {
      actions.setOrganising(false);
      setSplitProgress(null);
    }
  };

  const saveAll = async () => {
    if (!splitFiles || !file) return;
    let outcome: SaveSplitOutcome;
    try {
      outcome = await saveSplitFiles(splitFiles, splitNames, {
        onStart: () => {
          actions.setError(null);
          actions.setOrganising(true);
          actions.setProgress(0);
          actions.setOrganiseStatus({ state: 'processing', progress: 0 });
        },
        onProgress: (p) => actions.setProgress(p),
      });
    } catch (failure) {
      // The folder dialog itself failed: nothing was written.
      outcome = { kind: 'failed', message: failure instanceof Error ? failure.message : SAVE_FILES_FAILED };
    }
    switch (outcome.kind) {
      case 'refused':
        actions.setError(outcome.message);
        return;
      case 'cancelled':
        return;
      case 'saved':
        actions.setOrganiseStatus({
          state: 'complete',
          filename: t('organise.pdfsSaved', { count: outcome.count }),
          filePath: outcome.folder,
        });
        setSplitFiles(null);
        setSplitNames([]);
        break;
      case 'failed':
        actions.setError(outcome.message);
        actions.setOrganiseStatus({ state: 'ready' });
        break;
    }
    actions.setOrganising(false);
  };

  const closeSavePanel = () => {
    result.close();
    actions.setOrganiseStatus({ state: 'ready' });
  };

  const selectedCount = file ? selectedPageCount(file.pageCount, selectedPages) : 0;
  const renameOpen = splitFiles !== null;
  const canSave = !!file && selectedCount > 0 && !isOrganising && !result.isOpen && !renameOpen;
  const selectedSet = file ? new Set(selectedPages === 'all' ? pageIndexRange(file.pageCount) : selectedPages) : new Set<number>();

  const left = (
    <div className="flex flex-1 flex-col gap-3">
      {!file ? (
        <DropZone onFilesSelected={onFilesSelected} disabled={isOrganising} multiple={false} acceptImages />
      ) : null}
      <ErrorBox message={error} />
      {file ? (
        <div
          className="flex flex-1 flex-col gap-3 rounded-lg p-3"
          style={{ background: 'var(--color-card-bg)', border: '1px solid var(--color-card-border)' }}
        >
          {file.sourceType === 'image' ? (
            <p
              className="rounded-md px-3 py-2 text-xs"
              style={{ background: 'color-mix(in srgb, var(--color-accent) 10%, transparent)', color: 'var(--color-text)' }}
            >
              {t('organise.imageNote')}
            </p>
          ) : null}
          <FileCardHeader
            name={file.name}
            sourceType={file.sourceType}
            info={`${t('file.pageCount', { count: file.pageCount })} · ${formatFileSize(file.sizeBytes)}`}
            removeLabel={t('file.remove', { name: file.name })}
            onRemove={removeDocument}
          />
          {viewsFileId === file.id ? (
            <PageSelector
              fileId={file.id}
              arrayBuffer={file.arrayBuffer}
              totalPages={file.pageCount}
              selection={selectedPages}
              onSelectionChange={actions.setSelectedPages}
              onPreviewPage={(index) => preview.open(file.id, file.arrayBuffer, index, file.pageCount)}
              previewedPageIndex={preview.isOpen && preview.fileId === file.id ? preview.pageIndex : undefined}
              pageOrder={pageOrder}
              onReorder={actions.setPageOrder}
              rotations={rotations}
              onRotate={actions.rotatePage}
              onRotateSelected={actions.rotateSelected}
              onResetRotations={actions.resetRotations}
              onResetOrder={actions.resetOrder}
              onReverseOrder={actions.reverseOrder}
              onSelectAll={actions.selectAll}
              onDeselectAll={actions.deselectAll}
            />
          ) : null}
        </div>
      ) : null}
      {file ? (
        <>
          {isOrganising ? (
            <ProgressBlock
              label={
                splitProgress
                  ? t('organise.savingPage', { current: splitProgress.current, total: splitProgress.total })
                  : t('organise.organising')
              }
              progress={organiseProgress}
            />
          ) : null}
          {result.isOpen ? (
            <SavePanel
              name={result.name}
              onNameChange={result.setName}
              onSave={() => void result.save()}
              onClose={closeSavePanel}
              saveLabel={t('save.save')}
              disabled={result.isSaving}
            >
              <HandOffButton label={t('organise.openCompress')} onClick={() => result.handOffTo('compress')} />
            </SavePanel>
          ) : renameOpen ? (
            <RenamePanel
              names={splitNames}
              onNameChange={(index, name) => setSplitNames((names) => names.map((n, i) => (i === index ? name : n)))}
              onSaveAll={() => void saveAll()}
              onCancel={() => {
                setSplitFiles(null);
                setSplitNames([]);
              }}
              disabled={isOrganising}
            />
          ) : (
            <div className="flex flex-col gap-2">
              <button
                type="button"
                className="btn-primary w-full rounded-lg px-4 py-2.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
                style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
                disabled={!canSave}
                onClick={() => void saveAsOnePdf()}
              >
                {isOrganising
                  ? t('organise.organising')
                  : selectedCount === 0
                    ? t('organise.selectAtLeast1')
                    : t('organise.saveOnePdf', { count: selectedCount, pages: t('common.page', { count: selectedCount }) })}
              </button>
              <button
                type="button"
                className="btn-secondary w-full rounded-lg px-4 py-2 text-sm disabled:cursor-not-allowed disabled:opacity-50"
                style={{ color: 'var(--color-accent)', border: '1px solid var(--color-accent)' }}
                disabled={!canSave}
                onClick={() => void saveAsIndividualPdfs()}
              >
                {t('organise.saveIndividual')}
              </button>
            </div>
          )}
        </>
      ) : null}
      <StatusBar
        fileCount={file ? 1 : 0}
        status={organiseStatus}
        processingLabel={t('organise.processingLabel')}
        completeLabel={t('organise.completeLabel')}
      />
    </div>
  );

  const right = file ? (
    <PagePreview
      selectedIndices={selectedSet}
      onTogglePage={(index) => actions.setSelectedPages(togglePageInSelection(selectedPages, index, file.pageCount))}
      rotation={rotations[preview.pageIndex] ?? 0}
      showClose={false}
      pageOrder={pageOrder}
    />
  ) : undefined;

  return (
    <section data-tool="organise" aria-label={t('tools.organise')} className="flex flex-1 flex-col">
      <SplitPane left={left} right={right} />
    </section>
  );
}
