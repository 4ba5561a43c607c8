import { useEffect, useRef } from 'react';
import { useToolStore, type ToolTransfer } from '../stores/toolStore';

/**
 * Takes the pending transfer once when the screen mounts and hands it to `onTransfer` once.
 * The taken transfer is kept in a ref: under strict mode React runs mount effects twice, and a
 * second consumeTransfer would find nothing, so the document would be lost.
 */
export function useIncomingTransfer(onTransfer: (transfer: ToolTransfer) => void): void {
  const taken = useRef<{ transfer: ToolTransfer | null; delivered: boolean } | null>(null);
  const handler = useRef(onTransfer);
  useEffect(() => {
    handler.current = onTransfer;
  });

  useEffect(() => {
    taken.current ??= { transfer: useToolStore.getState().consumeTransfer(), delivered: false };
    const state = taken.current;
    if (state.transfer && !state.delivered) {
      state.delivered = true;
      handler.current(state.transfer);
    }
  }, []);
}
