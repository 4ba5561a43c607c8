import { resolveFolderFileNames, type SaveAllNames } from '../shared/saveAllNames';

/** The proposed PDF name of one image: "photo.final.png" gives "photo.final.pdf", ".png" gives "image.pdf". */
export function individualPdfName(imageName: string): string {
  const dot = imageName.lastIndexOf('.');
  const stem = dot >= 0 ? imageName.slice(0, dot) : imageName;
  return `${stem || 'image'}.pdf`;
}

/** The names of one Save All of individual PDFs, matched to the images by position; an empty name becomes "image_N.pdf". */
export function resolveIndividualNames(editedNames: readonly string[]): SaveAllNames {
  return resolveFolderFileNames(editedNames, 'image');
}
