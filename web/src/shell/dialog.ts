import { invoke } from './core';

export interface DialogFilter {
  name: string;
  /** Lower case, without the dot. */
  extensions: string[];
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** null when cancelled; one path, or a list of paths when `multiple` is set. */
export function open(options: OpenDialogOptions): Promise<string | string[] | null> {
  return invoke('plugin:dialog|open', { options });
}

/** null when cancelled, else the chosen path. */
export function save(options: SaveDialogOptions): Promise<string | null> {
  return invoke('plugin:dialog|save', { options });
}
