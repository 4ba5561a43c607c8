import { invoke } from './core';

export function readFile(path: string): Promise<Uint8Array> {
  return invoke('plugin:fs|read_file', { path }, { bytes: true });
}

/** Creates or replaces the file so that it holds exactly these bytes. */
export async function writeFile(path: string, data: Uint8Array | ArrayBuffer): Promise<void> {
  await invoke('plugin:fs|write_file', { path }, { body: data });
}

export async function rename(oldPath: string, newPath: string): Promise<void> {
  await invoke('plugin:fs|rename', { oldPath, newPath });
}
