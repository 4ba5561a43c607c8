import { useTranslation } from 'react-i18next';

export interface RenamePanelProps {
  names: string[];
  onNameChange: (index: number, name: string) => void;
  onSaveAll: () => void;
  onCancel: () => void;
  disabled: boolean;
}

/** After a split: one name field per page file, then Save All and Cancel. */
export function RenamePanel({ names, onNameChange, onSaveAll, onCancel, disabled }: RenamePanelProps) {
  const { t } = useTranslation();
  return (
    <div
      className="flex flex-col gap-2 rounded-lg p-3"
      data-testid="rename-panel"
      style={{ background: 'var(--color-surface)', border: '1px solid var(--color-accent)' }}
    >
      <p className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
        {t('organise.renameFiles', { count: names.length, files: t('common.file', { count: names.length }) })}
      </p>
      <div className="flex max-h-48 flex-col gap-1.5 overflow-y-auto">
        {names.map((name, index) => (
          <input
            // The list is fixed for the panel's life; positions identify the files.
            key={index}
            type="text"
            aria-label={`File ${index + 1} name`}
            className="rounded-md px-2 py-1 text-sm outline-none"
            style={{ background: 'var(--color-bg)', color: 'var(--color-text)', border: '1px solid var(--color-border)' }}
            value={name}
            onChange={(event) => onNameChange(index, event.target.value)}
          />
        ))}
      </div>
      <div className="flex gap-2">
        <button
          type="button"
          className="btn-primary flex-1 rounded-md px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50"
          style={{ background: 'var(--color-accent)', color: 'var(--color-accent-text)' }}
          disabled={disabled}
          onClick={onSaveAll}
        >
          {t('organise.saveAll')}
        </button>
        <button
          type="button"
          className="btn-toolbar rounded-md px-4 py-2 text-sm"
          style={{ color: 'var(--color-text-secondary)', border: '1px solid var(--color-border)' }}
          onClick={onCancel}
        >
          {t('save.cancel')}
        </button>
      </div>
    </div>
  );
}
