import { closestCenter, DndContext, KeyboardSensor, PointerSensor, useSensor, useSensors, type DragEndEvent } from '@dnd-kit/core';
import { SortableContext, sortableKeyboardCoordinates, verticalListSortingStrategy } from '@dnd-kit/sortable';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { DropZone } from '../../components/DropZone';
import { useDragAccessibility } from '../../hooks/useDragAccessibility';
import { pickFolder, pickSavePath, savePdfFile } from '../../lib/bridge';
import { addToast } from '../../stores/toastStore';
import { pathInFolder } from '../shared/saveAllNames';
import { ConvertBusyView } from './ConvertBusyView';
import { ImageEntryCard } from './ImageEntryCard';
import { convertImagesToPdf } from './convertImagesToPdf';
import { individualPdfName, resolveIndividualNames } from './convertNames';
import { useConvertStore, type ImageEntry } from './convertStore';
import { desktopConvertBridge } from './desktopConvertBridge';
import { lastPathComponent } from './exportNames';
import { IMAGE_ACCEPT, readImageEntries } from './imageIntake';

const download = (pdf: Uint8Array, name: string) => savePdfFile(pdf, name);

const toSource = (entry: ImageEntry) => ({ data: new Uint8Array(entry.arrayBuffer), filename: entry.name });

export function ImagesToPdfPanel() {
  const { t } = useTranslation();
  const imageFiles = useConvertStore((s) => s.imageFiles);
  const isConverting = useConvertStore((s) => s.isConverting);
  const addMoreInput = useRef<HTMLInputElement>(null);
  // Edited names of the rename panel, by entry id; null while the panel is closed.
  const [names, setNames] = useState<Record<string, string> | null>(null);
  const [saving, setSaving] = useState<{ current: number; total: number } | null>(null);
  const imageName = useCallback(
    (id: string | number) => imageFiles.find((entry) => entry.id === id)?.name ?? '',
    [imageFiles],
  );
  const dragAccessibility = useDragAccessibility(imageName);
  const sensors = useSensors(useSensor(PointerSensor), useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }));

  useEffect(() => {
    if (imageFiles.length === 0) setNames(null);
  }, [imageFiles.length]);

  const intake = async (files: File[]) => {
    const { entries, skipped } = await readImageEntries(files);
    if (entries.length > 0) useConvertStore.getState().addImageFiles(entries);
    for (const name of skipped) addToast(t('toast.couldNotRead', { name }));
  };

  const remove = (entry: ImageEntry) => {
    URL.revokeObjectURL(entry.thumbnailUrl);
    useConvertStore.getState().removeImageFile(entry.id);
  };

  const clearAll = () => {
    const store = useConvertStore.getState();
    for (const entry of store.imageFiles) URL.revokeObjectURL(entry.thumbnailUrl);
    store.clearImageFiles();
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    if (over && active.id !== over.id) useConvertStore.getState().reorderImageFiles(String(active.id), String(over.id));
  };

  const begin = () => {
    const store = useConvertStore.getState();
    store.setConverting(true);
    store.setProgress(0);
    store.setError(null);
    store.setConvertStatus({ state: 'processing', progress: 0 });
  };

  const report = (progress: number) => {
    const store = useConvertStore.getState();
    store.setProgress(progress);
    store.setConvertStatus({ state: 'processing', progress });
  };

  const fail = (failure: unknown) => {
    const store = useConvertStore.getState();
    store.setError(failure instanceof Error ? failure.message : t('error.convertFailed'));
    store.setConvertStatus({ state: 'ready' });
  };

  const saveOne = async () => {
    const images = useConvertStore.getState().imageFiles;
    if (images.length === 0) return;
    let path: string | null;
    try {
      path = await pickSavePath('converted.pdf');
    } catch (failure) {
      fail(failure);
      return;
    }
    if (!path) return;
    begin();
    try {
      const result = await convertImagesToPdf(images.map(toSource), path, report, desktopConvertBridge, download);
      useConvertStore.getState().setConvertStatus({ state: 'complete', filename: lastPathComponent(path), filePath: result.outputPath });
    } catch (failure) {
      fail(failure);
    } finally {
      useConvertStore.getState().setConverting(false);
    }
  };

  const openRename = () => {
    const images = useConvertStore.getState().imageFiles;
    if (images.length === 0) return;
    setNames(Object.fromEntries(images.map((entry) => [entry.id, individualPdfName(entry.name)])));
  };

  const saveAll = async () => {
    const images = useConvertStore.getState().imageFiles;
    if (images.length === 0 || names === null) return;
    // Checked before anything is asked or written: a bad or repeated name would overwrite files.
    const resolved = resolveIndividualNames(images.map((entry) => names[entry.id] ?? individualPdfName(entry.name)));
    if (!resolved.ok) {
      useConvertStore.getState().setError(resolved.message);
      return;
    }
    let folder: string | null;
    try {
      folder = await pickFolder();
    } catch (failure) {
      fail(failure);
      return;
    }
    if (!folder) return;
    begin();
    setSaving(null);
    try {
      for (const [i, entry] of images.entries()) {
        setSaving({ current: i + 1, total: images.length });
        report((i + 1) / images.length);
        await convertImagesToPdf([toSource(entry)], pathInFolder(folder, resolved.names[i]), () => {}, desktopConvertBridge, download);
      }
      useConvertStore.getState().setConvertStatus({
        state: 'complete',
        filename: t('convert.pdfsSaved', { count: images.length }),
        filePath: folder,
      });
      setNames(null);
    } catch (failure) {
      fail(failure);
    } finally {
      useConvertStore.getState().setConverting(false);
      setSaving(null);
    }
  };

  if (imageFiles.length === 0) {
    return <DropZone onFilesSelected={(files) => void intake(files)} disabled={isConverting} imagesOnly />;
  }

  return (
    <div className="flex flex-1 flex-col gap-3">
      <div className="flex shrink-0 flex-wrap items-center justify-between gap-2 text-sm" style={{ color: 'var(--color-text-secondary)' }}>
        <span>{t('convert.imageCount', { count: imageFiles.length })}</span>
        <span className="flex gap-2">
          <button type="button" className="btn-toolbar rounded-md px-2 py-1 disabled:opacity-50" style={{ color: 'var(--color-accent)' }} disabled={isConverting} onClick={() => addMoreInput.current?.click()}>
            {t('convert.addMore')}
          </button>
          <button type="button" className="btn-toolbar rounded-md px-2 py-1 disabled:opacity-50" disabled={isConverting} onClick={clearAll}>
            {t('convert.clearAll')}
          </button>
        </span>
        <input
          ref={addMoreInput}
          type="file"
          accept={IMAGE_ACCEPT}
          multiple
          hidden
          data-testid="add-more-input"
          onChange={(event) => {
            const files = Array.from(event.target.files ?? []);
            // Cleared so that choosing the same file again still reports a change.
            event.target.value = '';
            if (files.length > 0) void intake(files);
          }}
        />
      </div>
      <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd} accessibility={dragAccessibility}>
        <SortableContext items={imageFiles.map((entry) => entry.id)} strategy={verticalListSortingStrategy}>
          <ul className="flex flex-col gap-2">
            {imageFiles.map((entry) => (
              <ImageEntryCard key={entry.id} entry={entry} onRemove={remove} disabled={isConverting} />
            ))}
          </ul>
        </SortableContext>
      </DndContext>
      {isConverting && (
        <ConvertBusyView
          text={saving ? t('convert.savingProgress', { current: saving.current, total: saving.total }) : t('convert.converting')}
        />
      )}
      {names !== null && (
        <div className="flex shrink-0 flex-col gap-2 rounded-lg p-3" data-testid="rename-panel" style={{ background: 'var(--color-surface)', border: '1px solid var(--color-accent)' }}>
          <div className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>
            {t('convert.renameFiles', { count: imageFiles.length, files: t('common.file', { count: imageFiles.length }) })}
          </div>
          <div className="flex flex-col gap-1.5 overflow-y-auto" style={{ maxHeight: '12rem' }}>
            {imageFiles.map((entry) => (
              <input
                key={entry.id}
                type="text"
                aria-label={entry.name}
                className="rounded-md px-3 py-1.5 text-sm outline-none"
                style={{ background: 'var(--color-bg)', color: 'var(--color-text)', border: '1px solid var(--color-border)' }}
                value={names[entry.id] ?? individualPdfName(entry.name)}
                disabled={isConverting}
                onChange={(event) => setNames((current) => ({ ...current, [entry.id]: event.target.value }))}
              />
            ))}
          </div>
          <div className="flex gap-2">
            <button type="button" className="btn-primary flex-1 rounded-md px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50" style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }} disabled={isConverting} onClick={() => void saveAll()}>
              {t('convert.saveAll')}
            </button>
            <button type="button" className="btn-toolbar rounded-md px-4 py-2 text-sm disabled:opacity-50" style={{ color: 'var(--color-text-secondary)', border: '1px solid var(--color-border)' }} disabled={isConverting} onClick={() => setNames(null)}>
              {t('save.cancel')}
            </button>
          </div>
        </div>
      )}
      {!isConverting && names === null && (
        <div className="flex shrink-0 flex-col gap-2">
          <button type="button" className="btn-primary rounded-md px-4 py-2 text-sm font-medium" style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }} onClick={() => void saveOne()}>
            {t('convert.saveOnePdf', { count: imageFiles.length, images: t('common.image', { count: imageFiles.length }) })}
          </button>
          <button type="button" className="btn-secondary rounded-md px-4 py-2 text-sm" style={{ color: 'var(--color-accent)', border: '1px solid var(--color-accent)' }} onClick={openRename}>
            {t('convert.saveIndividual')}
          </button>
        </div>
      )}
    </div>
  );
}
