import { useCallback, useEffect, useState } from 'react';
import { readStorage, writeStorage } from '../../lib/storage';

export const customiseHintStorageKey = 'folvane-customise-hint-dismissed';
const CUSTOMISE_HINT_TIMEOUT_MS = 5000;

/**
 * The "Customise pages" hint under the first card. It goes for good when dismissed, and on its
 * own 5 s after the list turns from empty to non-empty (or the screen opens with files) unless
 * the count changes again within those 5 s.
 */
export function useCustomiseHint(fileCount: number): { dismissed: boolean; dismiss: () => void } {
  const [dismissed, setDismissed] = useState(() => readStorage(customiseHintStorageKey) === '1');
  // The count seen at the previous check (0 when the screen opens) and whether that check
  // started the timer. Kept as state, not a ref, so a remount of the effect starts it afresh.
  const [seenCount, setSeenCount] = useState(0);
  const [timerArmed, setTimerArmed] = useState(fileCount > 0);
  if (fileCount !== seenCount) {
    setSeenCount(fileCount);
    setTimerArmed(seenCount === 0 && fileCount > 0);
  }

  const dismiss = useCallback(() => {
    setDismissed((already) => {
      if (!already) writeStorage(customiseHintStorageKey, '1');
      return true;
    });
  }, []);

  useEffect(() => {
    if (!timerArmed || dismissed) return;
    const timer = setTimeout(dismiss, CUSTOMISE_HINT_TIMEOUT_MS);
    // Any change of the count, or leaving the screen, cancels the pending timer.
    return () => clearTimeout(timer);
  }, [timerArmed, dismissed, fileCount, dismiss]);

  return { dismissed, dismiss };
}
