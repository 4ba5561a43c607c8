import { useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { AppLayout } from './components/AppLayout';
import { ErrorBoundary } from './components/ErrorBoundary';
import { ToastStack } from './components/ToastStack';
import { COMPACT_TOOL_CARD_EXTRA_PX, TOOL_CARD_EXTRA_PX, ToolCard } from './components/ToolCard';
import { useFittingColumns } from './hooks/useFittingColumns';
import { usePreviewStore } from './stores/previewStore';
import { useThemeStore } from './stores/themeStore';
import { useToolStore, type ToolId } from './stores/toolStore';
import { ToolScreen } from './tools/ToolScreen';
import { toolList } from './tools/toolList';
import { useOrganiseShortcuts } from './tools/organise/useOrganiseShortcuts';

const GRID_GAP_PX = 12;
const COLUMN_CHOICES = [4, 2, 1] as const;

export default function App() {
  const { t } = useTranslation();
  useThemeStore((s) => s.themeId);
  useOrganiseShortcuts();
  const currentTool = useToolStore((s) => s.currentTool);
  const setCurrentTool = useToolStore((s) => s.setCurrentTool);
  const previewOpen = usePreviewStore((s) => s.isOpen);
  const compact = currentTool !== null;
  const gridRef = useRef<HTMLDivElement>(null);
  const columns = useFittingColumns(
    gridRef,
    COLUMN_CHOICES,
    GRID_GAP_PX,
    compact ? COMPACT_TOOL_CARD_EXTRA_PX : TOOL_CARD_EXTRA_PX,
  );

  const pressCard = (tool: ToolId) => {
    // Switching tools always starts without a preview; closing the open tool leaves it alone.
    if (tool !== currentTool) usePreviewStore.getState().close();
    setCurrentTool(tool === currentTool ? null : tool);
  };

  const grid = (
    <div className="mx-auto w-full shrink-0" style={{ maxWidth: 672 }}>
      <div
        ref={gridRef}
        className="grid"
        style={{ gap: GRID_GAP_PX, gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}
        data-testid="tool-grid"
      >
        {toolList.map((entry) => (
          <ToolCard
            key={entry.id}
            label={t(entry.labelKey)}
            description={t(entry.descKey)}
            Icon={entry.icon}
            active={entry.id === currentTool}
            compact={compact}
            onClick={() => pressCard(entry.id)}
          />
        ))}
      </div>
    </div>
  );

  return (
    <>
      <AppLayout showBack={currentTool !== null} onBack={() => setCurrentTool(null)}>
        {currentTool === null ? (
          grid
        ) : (
          // The tool takes at least the visible height and grows past it; the main area then scrolls.
          <div className="flex min-h-full flex-col" style={{ gap: 24 }}>
            {grid}
            <div
              className="flex flex-1 flex-col"
              data-testid="tool-area"
              style={previewOpen ? { width: '100%', paddingInline: 16 } : { width: '100%', maxWidth: 672, marginInline: 'auto' }}
            >
              {/* One boundary for the whole tool area: a caught error outlives a tool switch. */}
              <ErrorBoundary>
                <ToolScreen tool={currentTool} />
              </ErrorBoundary>
            </div>
          </div>
        )}
      </AppLayout>
      <ToastStack />
    </>
  );
}
