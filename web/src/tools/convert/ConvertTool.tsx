import { ToolPlaceholder } from '../ToolPlaceholder';

export function ConvertTool() {
  return <ToolPlaceholder tool="convert" />;
}
