import { invoke } from './core';

export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}

/** Shows the items selected in the system file manager. */
export async function revealItemInDir(paths: string[]): Promise<void> {
  await invoke('plugin:opener|reveal_item_in_dir', { paths });
}
