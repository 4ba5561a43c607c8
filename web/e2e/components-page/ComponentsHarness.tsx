import { useCallback, useMemo, useState } from 'react';
import { DropZone } from '../../src/components/DropZone';
import { PagePreview } from '../../src/components/PagePreview';
import { PageSelector } from '../../src/components/PageSelector';
import { SplitPane } from '../../src/components/SplitPane';
import { StatusBar } from '../../src/components/StatusBar';
import { ToastStack } from '../../src/components/ToastStack';
import { useCompleteStatusReset } from '../../src/hooks/useCompleteStatusReset';
import type { DocumentFile } from '../../src/lib/intake/documentFile';
import { isConvertibleImage } from '../../src/lib/intake/fileKinds';
import { formatFileSize } from '../../src/lib/intake/formatFileSize';
import { imageToPdfFile } from '../../src/lib/intake/imageToPdfFile';
import { loadPdfFile } from '../../src/lib/intake/loadPdfFile';
import { getPdfDocument } from '../../src/lib/pages/pdfDocumentCache';
import type { PageSelection } from '../../src/lib/pages/pageSelection';
import { releaseFileRenders, renderThumbnail } from '../../src/lib/pages/thumbnailCache';
import type { ToolStatus } from '../../src/lib/pages/toolStatus';
import { usePreviewStore } from '../../src/stores/previewStore';
import { useToastStore } from '../../src/stores/toastStore';

// What the tests read and drive from outside.
declare global {
  interface Window {
    harness: {
      documents: () => DocumentFile[];
      rendererDocId: (fileId: string) => Promise<string>;
      renderThumbnail: typeof renderThumbnail;
    };
  }
}

const params = new URLSearchParams(location.search);
const zone = params.get('zone') ?? 'pdfOrImages';
const multiple = params.get('multiple') !== '0';
const organise = params.get('organise') === '1';

export function ComponentsHarness() {
  const [documents, setDocuments] = useState<DocumentFile[]>([]);
  const [current, setCurrent] = useState<DocumentFile | null>(null);
  const [selection, setSelection] = useState<PageSelection>('all');
  const [pageOrder, setPageOrder] = useState<number[]>([]);
  const [rotations, setRotations] = useState<Record<number, number>>({});
  const [status, setStatus] = useState<ToolStatus>({ state: 'ready' });
  const [showStatus, setShowStatus] = useState(true);
  const preview = usePreviewStore();

  window.harness = {
    documents: () => documents,
    rendererDocId: async (fileId) => {
      const doc = documents.find((d) => d.id === fileId)!;
      return (await getPdfDocument(doc.id, doc.arrayBuffer)).loadingTask.docId;
    },
    renderThumbnail,
  };

  // Files are taken one at a time, in order, like the tools do.
  const onFilesSelected = async (files: File[]) => {
    for (const file of files) {
      try {
        const doc = isConvertibleImage(file) && zone !== 'pdf' ? await imageToPdfFile(file) : await loadPdfFile(file);
        setDocuments((list) => [...list, doc]);
      } catch (error) {
        useToastStore.getState().addToast(error instanceof Error ? error.message : `Failed to read ${file.name}`);
      }
    }
  };

  const choose = (doc: DocumentFile) => {
    setCurrent(doc);
    setSelection('all');
    setPageOrder(Array.from({ length: doc.pageCount }, (_, i) => i));
    setRotations({});
    if (organise) usePreviewStore.getState().open(doc.id, doc.arrayBuffer, 0, doc.pageCount);
    else usePreviewStore.getState().close();
  };

  const closeDocument = () => {
    if (!current) return;
    releaseFileRenders(current.id);
    usePreviewStore.getState().close();
    setDocuments((list) => list.filter((d) => d.id !== current.id));
    setCurrent(null);
  };

  const selectedIndices = useMemo(
    () => new Set(selection === 'all' ? pageOrder : selection),
    [selection, pageOrder],
  );
  const togglePage = useCallback(
    (index: number) => {
      if (!current) return;
      const set = new Set(selection === 'all' ? Array.from({ length: current.pageCount }, (_, i) => i) : selection);
      if (set.has(index)) set.delete(index);
      else set.add(index);
      setSelection([...set].sort((a, b) => a - b));
    },
    [current, selection],
  );

  const left = current && (
    <PageSelector
      key={current.id}
      fileId={current.id}
      arrayBuffer={current.arrayBuffer}
      totalPages={current.pageCount}
      selection={selection}
      onSelectionChange={setSelection}
      onPreviewPage={(index) => preview.open(current.id, current.arrayBuffer, index, current.pageCount)}
      previewedPageIndex={preview.isOpen && preview.fileId === current.id ? preview.pageIndex : undefined}
      {...(organise && {
        pageOrder,
        onReorder: setPageOrder,
        rotations,
        onRotate: (i: number) => setRotations((r) => ({ ...r, [i]: ((r[i] ?? 0) + 90) % 360 })),
        onReverseOrder: () => setPageOrder((o) => [...o].reverse()),
        onResetOrder: () => setPageOrder(Array.from({ length: current.pageCount }, (_, i) => i)),
        onSelectAll: () => setSelection('all'),
        onDeselectAll: () => setSelection([]),
      })}
    />
  );

  return (
    <div className="flex flex-col gap-3 p-4" style={{ height: '100vh' }}>
      <DropZone
        onFilesSelected={(files) => void onFilesSelected(files)}
        multiple={multiple}
        acceptImages={zone === 'pdfOrImages'}
        imagesOnly={zone === 'images'}
      />
      <ul data-testid="documents" className="text-xs">
        {documents.map((doc) => (
          <li key={doc.id}>
            <button type="button" onClick={() => choose(doc)}>
              {`${doc.name} · ${doc.pageCount} · ${formatFileSize(doc.sizeBytes)} · ${doc.sourceType}`}
            </button>
          </li>
        ))}
      </ul>
      <div className="flex gap-2 text-xs">
        <button type="button" onClick={closeDocument}>close document</button>
        <span data-testid="selection">{JSON.stringify(selection)}</span>
        <span data-testid="order">{JSON.stringify(pageOrder)}</span>
      </div>
      <div className="flex-1 min-h-0">
        {left && (
          <SplitPane
            left={left}
            right={
              preview.isOpen ? (
                <PagePreview
                  selectedIndices={selectedIndices}
                  onTogglePage={togglePage}
                  {...(organise && {
                    pageOrder,
                    rotation: rotations[preview.pageIndex] ?? 0,
                    showClose: false,
                  })}
                />
              ) : undefined
            }
          />
        )}
      </div>
      <div className="flex gap-2 text-xs">
        <button type="button" onClick={() => setStatus({ state: 'processing', progress: 0.4 })}>work</button>
        <button type="button" onClick={() => setStatus({ state: 'complete', filename: 'merged.pdf', filePath: '/tmp/merged.pdf' })}>
          finish with path
        </button>
        <button type="button" onClick={() => setStatus({ state: 'complete', filename: '3 PDFs saved' })}>finish without path</button>
        <button type="button" onClick={() => setShowStatus((s) => !s)}>toggle tool</button>
      </div>
      {showStatus && <HarnessStatus status={status} setStatus={setStatus} fileCount={documents.length} />}
      <ToastStack />
    </div>
  );
}

function HarnessStatus({ status, setStatus, fileCount }: { status: ToolStatus; setStatus: (s: ToolStatus) => void; fileCount: number }) {
  useCompleteStatusReset(status, setStatus);
  return <StatusBar fileCount={fileCount} status={status} processingLabel="Merging" completeLabel="Merged" />;
}
