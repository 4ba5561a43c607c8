import type { ComponentType } from 'react';
import type { ToolId } from '../stores/toolStore';
import { CompressTool } from './compress/CompressTool';
import { ConvertTool } from './convert/ConvertTool';
import { MergeTool } from './merge/MergeTool';
import { OrganiseTool } from './organise/OrganiseTool';

/** The screen of each tool; browser tests may swap one for a stand-in. */
export const toolScreens: Record<ToolId, ComponentType> = {
  merge: MergeTool,
  organise: OrganiseTool,
  compress: CompressTool,
  convert: ConvertTool,
};

/** The open tool's screen; it is remounted when the tool changes, so screen-local state goes. */
export function ToolScreen({ tool }: { tool: ToolId }) {
  const Screen = toolScreens[tool];
  return <Screen key={tool} />;
}
