import { ToolPlaceholder } from '../ToolPlaceholder';

export function OrganiseTool() {
  return <ToolPlaceholder tool="organise" />;
}
