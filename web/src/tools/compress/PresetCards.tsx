import { useTranslation } from 'react-i18next';
import { compressPresets, type CompressPreset } from './compressPresets';

export interface PresetCardsProps {
  preset: CompressPreset;
  onChange: (preset: CompressPreset) => void;
  disabled: boolean;
}

export function PresetCards({ preset, onChange, disabled }: PresetCardsProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-2">
      <h3 className="text-sm font-medium" style={{ color: 'var(--color-text)' }}>
        {t('compress.level')}
      </h3>
      <div className="grid grid-cols-3 gap-2" role="radiogroup" aria-label={t('compress.level')}>
        {compressPresets.map((id) => {
          const chosen = id === preset;
          return (
            <button
              key={id}
              type="button"
              role="radio"
              aria-checked={chosen}
              disabled={disabled}
              className="btn-card flex flex-col gap-1 rounded-lg p-3 text-left disabled:opacity-60"
              style={{
                border: `1px solid ${chosen ? 'var(--color-accent)' : 'var(--color-card-border)'}`,
                background: chosen
                  ? 'color-mix(in srgb, var(--color-accent) 12%, var(--color-card-bg))'
                  : 'var(--color-card-bg)',
              }}
              onClick={() => onChange(id)}
            >
              <span className="text-sm font-semibold" style={{ color: chosen ? 'var(--color-accent)' : 'var(--color-text)' }}>
                {t(`compress.${id}`)}
              </span>
              <span className="text-xs" style={{ color: 'var(--color-text-secondary)' }}>
                {t(`compress.${id}Desc`)}
              </span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
