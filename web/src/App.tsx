import { useTranslation } from 'react-i18next';
import { AppLayout } from './components/AppLayout';
import { ErrorBoundary } from './components/ErrorBoundary';
import { ToastStack } from './components/ToastStack';
import { ToolCard } from './components/ToolCard';
import { usePreviewStore } from './stores/previewStore';
import { useThemeStore } from './stores/themeStore';
import { useToolStore, type ToolId } from './stores/toolStore';
import { ToolScreen } from './tools/ToolScreen';
import { toolList } from './tools/toolList';
import { useOrganiseShortcuts } from './tools/organise/useOrganiseShortcuts';

export default function App() {
  const { t } = useTranslation();
  useThemeStore((s) => s.themeId);
  useOrganiseShortcuts();
  const currentTool = useToolStore((s) => s.currentTool);
  const setCurrentTool = useToolStore((s) => s.setCurrentTool);
  const previewOpen = usePreviewStore((s) => s.isOpen);

  const pressCard = (tool: ToolId) => {
    // Switching tools always starts without a preview; closing the open tool leaves it alone.
    if (tool !== currentTool) usePreviewStore.getState().close();
    setCurrentTool(tool === currentTool ? null : tool);
  };

  const grid = (
    <div className="mx-auto w-full shrink-0" style={{ maxWidth: 672 }}>
      <div className="grid grid-cols-4" style={{ gap: 12 }} data-testid="tool-grid">
        {toolList.map((entry) => (
          <ToolCard
            key={entry.id}
            label={t(entry.labelKey)}
            description={t(entry.descKey)}
            Icon={entry.icon}
            active={entry.id === currentTool}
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
          <div className="flex h-full flex-col" style={{ gap: 24 }}>
            {grid}
            <div
              className="min-h-0 flex-1"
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
