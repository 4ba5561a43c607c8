import { useEffect } from 'react';
import { useToolStore } from '../../stores/toolStore';
import { handleOrganiseShortcut } from './organiseShortcuts';

/** Installed once by the page shell; listens only while Organise is the open tool. */
export function useOrganiseShortcuts(): void {
  const currentTool = useToolStore((state) => state.currentTool);
  useEffect(() => {
    if (currentTool !== 'organise') return;
    window.addEventListener('keydown', handleOrganiseShortcut);
    return () => window.removeEventListener('keydown', handleOrganiseShortcut);
  }, [currentTool]);
}
