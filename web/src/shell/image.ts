import { invoke } from './core';

/** A native image held by the shell, known to the page by its handle. */
export class Image {
  readonly rid: number;

  private constructor(rid: number) {
    this.rid = rid;
  }

  /** Decodes PNG (or other encoded image) bytes into a native image. */
  static async fromBytes(bytes: Uint8Array | ArrayBuffer): Promise<Image> {
    const data = Array.from(bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
    const rid = await invoke<number>('plugin:image|from_bytes', { bytes: data });
    return new Image(rid);
  }
}
