import { useTranslation } from 'react-i18next';
import { ChoiceCard } from '../shared/ChoiceCard';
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
        {compressPresets.map((id) => (
          <ChoiceCard
            key={id}
            chosen={id === preset}
            disabled={disabled}
            onClick={() => onChange(id)}
            title={t(`compress.${id}`)}
            subtitle={t(`compress.${id}Desc`)}
          />
        ))}
      </div>
    </div>
  );
}
