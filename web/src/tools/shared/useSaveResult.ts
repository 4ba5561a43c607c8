import { useCallback, useRef, useState } from 'react';
import { savePdfFile } from '../../lib/bridge';
import { useToolStore, type ToolId, type ToolTransfer } from '../../stores/toolStore';
import { resolveSaveName } from './pdfFileName';

const SAVE_FAILED = 'Failed to save file. Please try again.';

export interface SaveResultOptions {
  /** Saved under this name when the field leaves nothing but ".pdf". */
  fallbackName: string;
  /** Shown for a failure that is no Error (every dialog or write failure); Compress translates it. */
  failureText?: string;
  onSaved: (filename: string, filePath: string) => void;
  onFailed: (message: string) => void;
}

export interface SaveResult {
  isOpen: boolean;
  name: string;
  setName: (name: string) => void;
  /** The last result's hand-off record, while the panel is open. */
  handOff: ToolTransfer | null;
  /** Takes the result to another tool's screen; does nothing without a hand-off record. */
  handOffTo: (tool: ToolId) => void;
  isSaving: boolean;
  /** Opens the panel on a new result. */
  present: (bytes: Uint8Array, defaultName: string, handOff: ToolTransfer | null) => void;
  /** Closes the panel and drops the result. */
  close: () => void;
  save: () => Promise<void>;
}

/**
 * What a tool screen holds for its save panel: the result bytes, the name field and the hand-off
 * record. A cancelled dialog keeps everything; a failed save keeps the panel open for a retry.
 */
export function useSaveResult({ fallbackName, failureText = SAVE_FAILED, onSaved, onFailed }: SaveResultOptions): SaveResult {
  const [isOpen, setOpen] = useState(false);
  const [name, setName] = useState(fallbackName);
  const [handOff, setHandOff] = useState<ToolTransfer | null>(null);
  const [isSaving, setSaving] = useState(false);
  const bytes = useRef<Uint8Array | null>(null);

  const present = useCallback((result: Uint8Array, defaultName: string, record: ToolTransfer | null) => {
    bytes.current = result;
    setName(defaultName);
    setHandOff(record);
    setOpen(true);
  }, []);

  const close = useCallback(() => {
    bytes.current = null;
    setHandOff(null);
    setOpen(false);
  }, []);

  const save = async () => {
    const result = bytes.current;
    if (!result || isSaving) return;
    const filename = resolveSaveName(name, fallbackName);
    setSaving(true);
    try {
      const path = await savePdfFile(result, filename);
      if (!path) return;
      close();
      onSaved(filename, path);
    } catch (error) {
      onFailed(error instanceof Error ? error.message : failureText);
    } finally {
      setSaving(false);
    }
  };

  const handOffTo = (tool: ToolId) => {
    if (handOff) useToolStore.getState().transferToTool(tool, handOff);
  };

  return { isOpen, name, setName, handOff, handOffTo, isSaving, present, close, save };
}
