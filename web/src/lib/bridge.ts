// How every tool opens, saves and reveals files and opens links: native dialogs and the shell's
// file system on the desktop, file inputs and downloads in a plain browser.
import { hasBridgeObject, invoke } from '../shell/core';
import { open, save, type DialogFilter } from '../shell/dialog';
import { readFile, writeFile } from '../shell/fs';
import { openUrl, revealItemInDir } from '../shell/opener';
import { baseName, extensionOf, mimeTypeForExtension } from './fileNames';

export { mimeTypeForExtension };
export type { DialogFilter };

export const pdfFileFilter: DialogFilter = { name: 'PDF Files', extensions: ['pdf'] };
export const pdfImageFileFilter: DialogFilter = {
  name: 'PDF & Image Files',
  extensions: ['pdf', 'png', 'jpg', 'jpeg', 'webp', 'bmp'],
};
export const imageFileFilter: DialogFilter = {
  name: 'Image Files',
  extensions: ['png', 'jpg', 'jpeg', 'webp', 'bmp', 'tiff', 'tif', 'gif'],
};

const pdfAccept = '.pdf';
const pdfImageAccept = '.pdf,.png,.jpg,.jpeg,.webp,.bmp';
const imageAccept = '.png,.jpg,.jpeg,.webp,.bmp,.tiff,.tif,.gif';

export function hasNativeBridge(): boolean {
  return hasBridgeObject();
}

/** Returns the written path, null when cancelled; in a browser, downloads and returns the name. */
export async function savePdfFile(bytes: Uint8Array | ArrayBuffer, suggestedName: string): Promise<string | null> {
  if (!hasNativeBridge()) {
    downloadBytes(bytes, suggestedName, 'application/pdf');
    return suggestedName;
  }
  const path = await save({ defaultPath: suggestedName, filters: [pdfFileFilter] });
  if (!path) return null;
  await writeFile(path, bytes);
  return path;
}

export async function pickSavePath(suggestedName: string, filters?: DialogFilter[]): Promise<string | null> {
  if (!hasNativeBridge()) return suggestedName;
  const path = await save({ defaultPath: suggestedName, filters: filters?.length ? filters : [pdfFileFilter] });
  return path || null;
}

/** Always null in a browser, so flows that need a folder stop quietly. */
export async function pickFolder(): Promise<string | null> {
  if (!hasNativeBridge()) return null;
  const answer = await open({ directory: true, multiple: false });
  const path = Array.isArray(answer) ? answer[0] : answer;
  return path || null;
}

export async function openPdfFiles(options: { multiple?: boolean; acceptImages?: boolean } = {}): Promise<File[]> {
  const { multiple = true, acceptImages = false } = options;
  if (!hasNativeBridge()) return chooseInBrowser(acceptImages ? pdfImageAccept : pdfAccept, multiple);
  return openAndRead(multiple, acceptImages ? pdfImageFileFilter : pdfFileFilter);
}

export async function openImageFiles(options: { multiple?: boolean } = {}): Promise<File[]> {
  const { multiple = true } = options;
  if (!hasNativeBridge()) return chooseInBrowser(imageAccept, multiple);
  return openAndRead(multiple, imageFileFilter);
}

export async function showItemInFolder(path: string): Promise<void> {
  if (!hasNativeBridge()) return;
  try {
    await invoke('show_item_in_folder', { path });
  } catch {
    await revealItemInDir([path]);
  }
}

export async function openExternalUrl(url: string): Promise<void> {
  if (!hasNativeBridge()) {
    window.open(url, '_blank', 'noopener,noreferrer');
    return;
  }
  await openUrl(url);
}

async function openAndRead(multiple: boolean, filter: DialogFilter): Promise<File[]> {
  const answer = await open({ multiple, filters: [filter] });
  if (answer == null) return [];
  const paths = Array.isArray(answer) ? answer : [answer];
  const files: File[] = [];
  // One after another, in the dialog's order; one unreadable file fails the whole choice.
  for (const path of paths) {
    const bytes = await readFile(path);
    const name = baseName(path);
    files.push(new File([bytes as Uint8Array<ArrayBuffer>], name, { type: mimeTypeForExtension(extensionOf(name)) }));
  }
  return files;
}

function chooseInBrowser(accept: string, multiple: boolean): Promise<File[]> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.multiple = multiple;
    // A cancelled chooser reports no change, so the promise simply stays pending.
    input.addEventListener('change', () => resolve(Array.from(input.files ?? [])), { once: true });
    input.click();
  });
}

function downloadBytes(bytes: Uint8Array | ArrayBuffer, name: string, type: string): void {
  const url = URL.createObjectURL(new Blob([bytes as Uint8Array<ArrayBuffer>], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}
