import { useCallback, useEffect, useRef } from 'react';
import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { useTranslation } from 'react-i18next';
import { DropZone } from '../../components/DropZone';
import { PagePreview } from '../../components/PagePreview';
import { SplitPane } from '../../components/SplitPane';
import { StatusBar } from '../../components/StatusBar';
import { useCompleteStatusReset } from '../../hooks/useCompleteStatusReset';
import { useDragAccessibility } from '../../hooks/useDragAccessibility';
import { selectedPageCount } from '../../lib/intake/selectedPageCount';
import { pageIndexRange } from '../../lib/pages/pageRange';
import type { PageSelection } from '../../lib/pages/pageSelection';
import { releaseFileRenders } from '../../lib/pages/thumbnailCache';
import { usePreviewStore } from '../../stores/previewStore';
import { addToast } from '../../stores/toastStore';
import { ErrorBox } from '../shared/ErrorBox';
import { loadDocuments } from '../shared/loadDocuments';
import { ProgressBlock } from '../shared/ProgressBlock';
import { HandOffButton, SavePanel } from '../shared/SavePanel';
import { useSaveResult } from '../shared/useSaveResult';
import { togglePageInSelection } from '../shared/togglePageInSelection';
import { MergeFileCard } from './MergeFileCard';
import { mergedOutputName, MERGE_FALLBACK_NAME } from './mergedOutputName';
import { useMergeStore } from './mergeStore';
import { useCustomiseHint } from './useCustomiseHint';
import { mergePdfsInWorker, pdfWork } from '../../work/pdfWork';

const MERGE_FAILED = 'Something went wrong while merging. Please try again.';

export function MergeTool() {
  const { t } = useTranslation();
  const files = useMergeStore((s) => s.files);
  const selectedPages = useMergeStore((s) => s.selectedPages);
  const expandedFiles = useMergeStore((s) => s.expandedFiles);
  const isMerging = useMergeStore((s) => s.isMerging);
  const mergeProgress = useMergeStore((s) => s.mergeProgress);
  const error = useMergeStore((s) => s.error);
  const mergeStatus = useMergeStore((s) => s.mergeStatus);
  const setMergeStatus = useMergeStore((s) => s.setMergeStatus);
  const preview = usePreviewStore();

  useCompleteStatusReset(mergeStatus, setMergeStatus);
  const hint = useCustomiseHint(files.length);
  const result = useSaveResult({
    fallbackName: MERGE_FALLBACK_NAME,
    onSaved: (filename, filePath) => setMergeStatus({ state: 'complete', filename, filePath }),
    onFailed: (message) => useMergeStore.getState().setError(message),
  });

  const fileName = useCallback((id: string | number) => files.find((file) => file.id === id)?.name ?? '', [files]);
  const dragAccessibility = useDragAccessibility(fileName);
  const sensors = useSensors(
    useSensor(PointerSensor),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const expandedDuringDrag = useRef<Set<string> | null>(null);
  useEffect(() => pdfWork.warm(), []);

  const onFilesSelected = async (chosen: File[]) => {
    const { documents, failures } = await loadDocuments(chosen);
    useMergeStore.getState().addFiles(documents);
    for (const message of failures) addToast(message);
  };

  const removeFile = (id: string) => {
    releaseFileRenders(id);
    useMergeStore.getState().removeFile(id);
  };

  const endDrag = (event?: DragEndEvent) => {
    if (event?.over && event.over.id !== event.active.id) {
      useMergeStore.getState().reorderFiles(String(event.active.id), String(event.over.id));
    }
    if (expandedDuringDrag.current) useMergeStore.getState().restoreExpanded(expandedDuringDrag.current);
    expandedDuringDrag.current = null;
  };

  const totalPages = files.reduce((sum, file) => sum + selectedPageCount(file.pageCount, selectedPages[file.id]), 0);

  const runMerge = async () => {
    const store = useMergeStore.getState();
    const listed = store.files;
    store.setMerging(true);
    store.setProgress(0);
    store.setError(null);
    store.setMergeStatus({ state: 'processing', progress: 0 });
    try {
      const inputs = listed.map((file) => ({ buffer: file.arrayBuffer, selection: store.selectedPages[file.id] ?? 'all' }));
      const merged = await mergePdfsInWorker(inputs, (progress) => {
        useMergeStore.getState().setProgress(progress);
        useMergeStore.getState().setMergeStatus({ state: 'processing', progress });
      });
      const name = mergedOutputName(listed.map((file) => file.name));
      const data = merged.slice().buffer;
      const pageCount = listed.reduce((sum, f) => sum + selectedPageCount(f.pageCount, store.selectedPages[f.id]), 0);
      useMergeStore.getState().setMergeStatus({ state: 'ready' });
      result.present(merged, name, { data, name, pageCount, sizeBytes: merged.length });
    } catch (failure) {
      useMergeStore.getState().setError(failure instanceof Error ? failure.message : MERGE_FAILED);
      useMergeStore.getState().setMergeStatus({ state: 'ready' });
    } finally {
      useMergeStore.getState().setMerging(false);
    }
  };

  const closePanel = () => {
    result.close();
    setMergeStatus({ state: 'ready' });
  };

  const previewedFile = preview.isOpen ? files.find((file) => file.id === preview.fileId) : undefined;
  const previewedSelection = (previewedFile && selectedPages[previewedFile.id]) ?? 'all';
  const previewSet = previewedFile
    ? new Set(previewedSelection === 'all' ? pageIndexRange(previewedFile.pageCount) : previewedSelection)
    : undefined;

  const left = (
    <div className="flex flex-1 flex-col gap-3">
      <DropZone onFilesSelected={onFilesSelected} disabled={isMerging} acceptImages />
      <ErrorBox message={error} />
      {files.length > 0 ? (
        <>
          <DndContext
            sensors={sensors}
            collisionDetection={closestCenter}
            accessibility={dragAccessibility}
            onDragStart={() => {
              expandedDuringDrag.current = new Set(useMergeStore.getState().expandedFiles);
              useMergeStore.getState().collapseAll();
            }}
            onDragEnd={endDrag}
            onDragCancel={() => endDrag()}
          >
            <SortableContext items={files.map((file) => file.id)} strategy={verticalListSortingStrategy}>
              <ul className="flex flex-col gap-2" aria-label="Files to merge">
                {files.map((file, index) => (
                  <MergeFileCard
                    key={file.id}
                    {...file}
                    isExpanded={expandedFiles.has(file.id)}
                    selection={selectedPages[file.id] ?? 'all'}
                    showHint={index === 0 && !hint.dismissed}
                    onRemove={removeFile}
                    onToggleExpand={(id) => useMergeStore.getState().toggleExpanded(id)}
                    onSelectionChange={(id, selection: PageSelection) => useMergeStore.getState().setSelectedPages(id, selection)}
                    onHintDismiss={hint.dismiss}
                    onPreviewPage={(pageIndex) => preview.open(file.id, file.arrayBuffer, pageIndex, file.pageCount)}
                    previewedPageIndex={previewedFile?.id === file.id ? preview.pageIndex : undefined}
                  />
                ))}
              </ul>
            </SortableContext>
          </DndContext>
          {isMerging ? <ProgressBlock label={t('merge.merging')} progress={mergeProgress} /> : null}
          {result.isOpen ? (
            <SavePanel
              name={result.name}
              onNameChange={result.setName}
              onSave={() => void result.save()}
              onClose={closePanel}
              saveLabel={t('save.save')}
              disabled={result.isSaving}
            >
              <HandOffButton label={t('merge.openOrganise')} onClick={() => result.handOffTo('organise')} />
              <HandOffButton label={t('merge.openCompress')} onClick={() => result.handOffTo('compress')} />
            </SavePanel>
          ) : (
            <button
              type="button"
              className="btn-primary w-full rounded-lg px-4 py-2.5 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
              style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
              disabled={files.length < 2 || isMerging}
              onClick={() => void runMerge()}
            >
              {isMerging
                ? t('merge.merging')
                : files.length < 2
                  ? t('merge.addAtLeast2')
                  : t('merge.mergeButton', { pages: totalPages, files: files.length })}
            </button>
          )}
        </>
      ) : null}
      <StatusBar
        fileCount={files.length}
        status={mergeStatus}
        processingLabel={t('merge.processingLabel')}
        completeLabel={t('merge.completeLabel')}
      />
    </div>
  );

  const right =
    previewedFile && previewSet ? (
      <PagePreview
        selectedIndices={previewSet}
        onTogglePage={(index) =>
          useMergeStore.getState().setSelectedPages(
            previewedFile.id,
            togglePageInSelection(previewedSelection, index, previewedFile.pageCount),
          )
        }
      />
    ) : undefined;

  return (
    <section data-tool="merge" aria-label={t('tools.merge')} className="flex flex-1 flex-col">
      <SplitPane left={left} right={right} />
    </section>
  );
}
