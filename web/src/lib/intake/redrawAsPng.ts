/** The texts a failed redraw throws, in the words of the screen that asked for it. */
export interface RedrawFailures {
  load: string;
  export: string;
}

/**
 * Redraws an image as an opaque PNG through a canvas: a kind the PDF library cannot embed (WebP,
 * BMP, GIF...), or a PNG with transparency. Transparent areas become white, as the page's own
 * thumbnails show them; the browser draws the image upright, at its natural (upright) size.
 */
export async function redrawAsPng(source: Blob, failures: RedrawFailures): Promise<Uint8Array> {
  const url = URL.createObjectURL(source);
  try {
    const image = new Image();
    await new Promise<void>((resolve, reject) => {
      image.onload = () => resolve();
      image.onerror = () => reject(new Error(failures.load));
      image.src = url;
    });
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    if (!context) throw new Error('Could not create canvas context');
    context.fillStyle = '#ffffff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0);
    const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
    // Let the browser drop the bitmap now rather than at garbage collection.
    canvas.width = 0;
    canvas.height = 0;
    if (!blob) throw new Error(failures.export);
    return new Uint8Array(await blob.arrayBuffer());
  } finally {
    URL.revokeObjectURL(url);
  }
}
