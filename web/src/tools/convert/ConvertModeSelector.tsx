import { FileImage, Images } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { ChoiceCard } from '../shared/ChoiceCard';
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
      {modes.map(({ id, labelKey, descKey, Icon }) => (
        <ChoiceCard
          key={id}
          chosen={id === mode}
          disabled={disabled}
          onClick={() => setMode(id)}
          title={t(labelKey)}
          subtitle={t(descKey)}
          icon={Icon}
        />
      ))}
    </div>
  );
}
