import { usePreviewStore } from '../../stores/previewStore';
import { useOrganiseStore } from './organiseStore';

const FIELD_TAGS = new Set(['INPUT', 'TEXTAREA', 'SELECT']);

function isField(target: EventTarget | null): boolean {
  return target instanceof Element && FIELD_TAGS.has(target.tagName);
}

/**
 * The Organise keys. Undo also acts inside text fields, so Ctrl+Z in a rename field undoes the
 * page order rather than the typing; select-all and deselect leave fields their own keys.
 */
export function handleOrganiseShortcut(event: KeyboardEvent): void {
  const key = event.key.toLowerCase();
  const modifier = event.ctrlKey || event.metaKey;
  const organise = useOrganiseStore.getState();

  if (modifier && !event.shiftKey && key === 'z') {
    event.preventDefault();
    organise.undo();
    return;
  }
  if (isField(event.target)) return;
  if (modifier && !event.shiftKey && key === 'a') {
    event.preventDefault();
    organise.selectAll();
    return;
  }
  if (key === 'delete' || key === 'backspace') {
    const preview = usePreviewStore.getState();
    if (!preview.isOpen || !organise.file) return;
    event.preventDefault();
    const selected =
      organise.selectedPages === 'all'
        ? Array.from({ length: organise.file.pageCount }, (_, i) => i)
        : organise.selectedPages;
    if (!selected.includes(preview.pageIndex)) return;
    organise.setSelectedPages(selected.filter((index) => index !== preview.pageIndex).sort((a, b) => a - b));
  }
}
