import { FolderOpen } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { showItemInFolder } from '../lib/bridge';
import type { ToolStatus } from '../lib/pages/toolStatus';

export interface StatusBarProps {
  fileCount: number;
  status: ToolStatus;
  processingLabel: string;
  completeLabel: string;
}

function Dot({ color, pulse = false }: { color: string; pulse?: boolean }) {
  return (
    <span
      aria-hidden
      className={`inline-block rounded-full shrink-0${pulse ? ' animate-pulse' : ''}`}
      style={{ width: 8, height: 8, background: color }}
    />
  );
}

export function StatusBar({ fileCount, status, processingLabel, completeLabel }: StatusBarProps) {
  const { t } = useTranslation();

  let content;
  if (status.state === 'processing') {
    content = (
      <>
        <Dot color="var(--color-accent)" pulse />
        <span>{processingLabel}...</span>
      </>
    );
  } else if (status.state === 'complete') {
    const { filePath } = status;
    content = (
      <>
        <Dot color="var(--color-success)" />
        <span className="truncate">
          {completeLabel} · {status.filename}
        </span>
        {filePath && (
          <button
            type="button"
            className="btn-icon flex items-center gap-1 rounded px-2 py-0.5"
            style={{ color: 'var(--color-accent)', background: 'color-mix(in srgb, var(--color-accent) 15%, transparent)' }}
            // Nothing to tell the user when even the fallback fails.
            onClick={() => void showItemInFolder(filePath).catch(() => {})}
          >
            <FolderOpen size={12} aria-hidden />
            {t('status.showInFolder')}
          </button>
        )}
      </>
    );
  } else {
    content = (
      <>
        <Dot color="var(--color-success)" />
        <span>{fileCount > 0 ? t('status.readyFiles', { count: fileCount }) : t('status.ready')}</span>
      </>
    );
  }

  return (
    <div
      role="status"
      data-state={status.state}
      className="flex items-center gap-2 rounded-lg px-4 py-2 text-xs"
      style={{ background: 'var(--color-surface)', color: 'var(--color-text-secondary)' }}
    >
      {content}
    </div>
  );
}
