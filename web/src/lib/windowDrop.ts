// A file dropped anywhere but on a drop zone would make the engine open it in place of the page,
// losing everything the user has loaded. Cancelling dragover and drop at the window keeps the
// page; drop zones handle their own drops before these listeners see them.
export function installWindowDropGuard(target: Window = window): () => void {
  const cancel = (event: DragEvent) => event.preventDefault();
  target.addEventListener('dragover', cancel);
  target.addEventListener('drop', cancel);
  return () => {
    target.removeEventListener('dragover', cancel);
    target.removeEventListener('drop', cancel);
  };
}
