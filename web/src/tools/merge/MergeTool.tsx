import { ToolPlaceholder } from '../ToolPlaceholder';

export function MergeTool() {
  return <ToolPlaceholder tool="merge" />;
}
