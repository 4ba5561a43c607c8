import { FileImage, Images } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { ConvertMode } from './convertStore';

export interface ConvertModeSelectorProps {
  mode: ConvertMode;
  setMode: (mode: ConvertMode) => void;
  disabled: boolean;
}

const modes = [
  { id: 'images-to-pdf', labelKey: 'convert.imagesToPdf', descKey: 'convert.imagesToPdfDesc', Icon: Images },
  { id: 'pdf-to-images', labelKey: 'convert.pdfToImages', descKey: 'convert.pdfToImagesDesc', Icon: FileImage },
] as const;

export function ConvertModeSelector({ mode, setMode, disabled }: ConvertModeSelectorProps) {
  const { t } = useTranslation();
  return (
    <div className="grid shrink-0 grid-cols-2 gap-2" role="radiogroup">
      {modes.map(({ id, labelKey, descKey, Icon }) => {
        const shown = id === mode;
        return (
          <button
            key={id}
            type="button"
            role="radio"
            aria-checked={shown}
            disabled={disabled}
            className="btn-card flex items-center gap-3 rounded-lg p-3 text-left disabled:opacity-60"
            style={{
              border: `1px solid ${shown ? 'var(--color-accent)' : 'var(--color-card-border)'}`,
              background: shown ? 'color-mix(in srgb, var(--color-accent) 12%, var(--color-card-bg))' : 'var(--color-card-bg)',
            }}
            onClick={() => setMode(id)}
          >
            <Icon size={20} aria-hidden style={{ color: shown ? 'var(--color-accent)' : 'var(--color-text-secondary)' }} />
            <span className="flex flex-col">
              <span className="text-sm font-semibold" style={{ color: shown ? 'var(--color-accent)' : 'var(--color-text)' }}>
                {t(labelKey)}
              </span>
              <span className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
                {t(descKey)}
              </span>
            </span>
          </button>
        );
      })}
    </div>
  );
}
