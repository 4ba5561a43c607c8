import { ToolPlaceholder } from '../ToolPlaceholder';

export function CompressTool() {
  return <ToolPlaceholder tool="compress" />;
}
