/** The badge on a file card's icon: "PDF", else the name's extension in upper case, or "IMG". */
export function fileBadge(name: string, sourceType: 'pdf' | 'image'): string {
  if (sourceType === 'pdf') return 'PDF';
  const dot = name.lastIndexOf('.');
  const extension = (dot >= 0 ? name.slice(dot + 1) : name).toUpperCase();
  return extension || 'IMG';
}
