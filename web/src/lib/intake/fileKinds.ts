// Which files the drop zones take and which images become a one-page PDF.
import { extensionOf } from '../fileNames';

const imageMimeTypes = ['image/png', 'image/jpeg', 'image/webp', 'image/bmp', 'image/tiff', 'image/gif'];
const imageExtensions = ['.png', '.jpg', '.jpeg', '.webp', '.bmp', '.tiff', '.tif', '.gif'];
const convertibleImageMimeTypes = ['image/png', 'image/jpeg', 'image/webp', 'image/bmp'];
const convertibleImageExtensions = ['.png', '.jpg', '.jpeg', '.webp', '.bmp'];

type NamedFile = Pick<File, 'name' | 'type'>;

export function isPdfFile(file: NamedFile): boolean {
  return file.type === 'application/pdf' || file.name.toLowerCase().endsWith('.pdf');
}

function isImageFile(file: NamedFile): boolean {
  const lower = file.name.toLowerCase();
  return imageMimeTypes.includes(file.type) || imageExtensions.some((ext) => lower.endsWith(ext));
}

/** The drop filter; imagesOnly wins over acceptImages. */
export function isAcceptedFile(file: NamedFile, acceptImages: boolean, imagesOnly: boolean): boolean {
  if (imagesOnly) return isImageFile(file);
  if (acceptImages) return isPdfFile(file) || isImageFile(file);
  return isPdfFile(file);
}

/** GIF and TIFF are accepted by some zones but are not turned into pages. */
export function isConvertibleImage(file: NamedFile): boolean {
  return (
    convertibleImageMimeTypes.includes(file.type) ||
    convertibleImageExtensions.includes(extensionOf(file.name))
  );
}
