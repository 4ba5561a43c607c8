// A loaded document as the tools hold it. Made once, never changed afterwards.
export interface DocumentFile {
  id: string;
  name: string;
  pageCount: number;
  /** Size of the file the user chose (an image's own size, not the PDF made from it). */
  sizeBytes: number;
  sourceType: 'pdf' | 'image';
  /** The whole PDF. The page views never hand this buffer to the renderer, only a copy. */
  arrayBuffer: ArrayBuffer;
}
