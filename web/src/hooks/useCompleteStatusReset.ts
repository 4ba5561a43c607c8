import { useEffect } from 'react';
import { completeStatusDuration, type ToolStatus } from '../lib/pages/toolStatus';

/**
 * Returns a tool's complete status to ready after a while. Runs only while the tool's screen is
 * mounted: leaving the tool cancels the timer and the status stays complete until it is shown again.
 */
export function useCompleteStatusReset(status: ToolStatus, setStatus: (status: ToolStatus) => void): void {
  useEffect(() => {
    const duration = completeStatusDuration(status);
    if (duration === null) return;
    const timer = setTimeout(() => setStatus({ state: 'ready' }), duration);
    return () => clearTimeout(timer);
  }, [status, setStatus]);
}
