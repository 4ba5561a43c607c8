import { ArrowRightLeft, Combine, FileStack, Minimize2, type LucideIcon } from 'lucide-react';
import type { ToolId } from '../stores/toolStore';

export interface ToolEntry {
  id: ToolId;
  labelKey: 'tools.merge' | 'tools.organise' | 'tools.compress' | 'tools.convert';
  descKey: 'tools.mergeDesc' | 'tools.organiseDesc' | 'tools.compressDesc' | 'tools.convertDesc';
  icon: LucideIcon;
}

/** The four tools in grid order. */
export const toolList: readonly ToolEntry[] = [
  { id: 'merge', labelKey: 'tools.merge', descKey: 'tools.mergeDesc', icon: Combine },
  { id: 'organise', labelKey: 'tools.organise', descKey: 'tools.organiseDesc', icon: FileStack },
  { id: 'compress', labelKey: 'tools.compress', descKey: 'tools.compressDesc', icon: Minimize2 },
  { id: 'convert', labelKey: 'tools.convert', descKey: 'tools.convertDesc', icon: ArrowRightLeft },
];
