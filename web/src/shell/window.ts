import { invoke } from './core';
import type { Image } from './image';

export class AppWindow {
  readonly label: string;

  constructor(label: string) {
    this.label = label;
  }

  async setIcon(icon: Image): Promise<void> {
    await invoke('plugin:window|set_icon', { label: this.label, value: icon.rid });
  }
}

/** The program has one window, "main". */
export function getCurrentWindow(): AppWindow {
  return new AppWindow('main');
}
