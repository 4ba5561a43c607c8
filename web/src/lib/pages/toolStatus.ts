export type ToolStatus =
  | { state: 'ready' }
  | { state: 'processing'; progress: number }
  | { state: 'complete'; filename: string; filePath?: string };

const COMPLETE_WITH_PATH_MS = 8000;
const COMPLETE_WITHOUT_PATH_MS = 3000;

/** How long a status stays complete before it returns to ready, or null for other states. */
export function completeStatusDuration(status: ToolStatus): number | null {
  if (status.state !== 'complete') return null;
  return status.filePath ? COMPLETE_WITH_PATH_MS : COMPLETE_WITHOUT_PATH_MS;
}
