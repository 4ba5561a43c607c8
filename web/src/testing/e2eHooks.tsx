// Handles for browser tests, built only into the test build (vite build --mode e2e); the shipped
// page has none of this.
import * as bridge from '../lib/bridge';
import { useToastStore } from '../stores/toastStore';
import type { ToolId } from '../stores/toolStore';
import { toolScreens } from '../tools/ToolScreen';

const broken = new Set<ToolId>();

for (const tool of Object.keys(toolScreens) as ToolId[]) {
  const Original = toolScreens[tool];
  toolScreens[tool] = function MaybeBroken() {
    if (broken.has(tool)) throw new Error(`${tool} screen failed to render`);
    return <Original />;
  };
}

const hooks = {
  addToast: (message: string, variant?: 'error' | 'success' | 'info') => useToastStore.getState().addToast(message, variant),
  breakTool: (tool: ToolId, on: boolean) => (on ? broken.add(tool) : broken.delete(tool)),
  bridge,
};

(window as unknown as { __FOLVANE_TEST__: typeof hooks }).__FOLVANE_TEST__ = hooks;
