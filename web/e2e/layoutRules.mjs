// The box rules a screen must keep at the window's sizes, measured in the page itself: no two
// controls drawn over each other, no text outside its box or cut off by a clipping ancestor, and
// the thumbnail rows whole inside the thumbnail area. `layoutReport` runs in the page (Chromium
// through playwright, the real window through WebDriver), so it uses nothing outside itself.

/**
 * Measures the page as it is shown. `thumbnailArea` is a CSS selector of the scroll area whose
 * whole thumbnails are counted (the first match), or null. Resolves to
 * { overlaps, clippedTexts, thumbnailRows, viewport } where the first two list descriptions.
 */
export function layoutReport(thumbnailArea) {
  const SLACK = 1;
  const describe = (el) => {
    const text = (el.getAttribute('aria-label') || el.textContent || '').trim().replace(/\s+/g, ' ');
    return `${el.tagName.toLowerCase()}${el.dataset.testid ? `[${el.dataset.testid}]` : ''} "${text.slice(0, 50)}"`;
  };
  const intersect = (a, b) => ({
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  });
  const isEmpty = (r) => r.right - r.left <= SLACK || r.bottom - r.top <= SLACK;
  const hiddenBySelf = (el) => {
    for (let node = el; node; node = node.parentElement) {
      const style = getComputedStyle(node);
      if (style.display === 'none' || style.visibility === 'hidden' || Number(style.opacity) === 0) return true;
      // Text kept for assistive technology only.
      if (node.classList?.contains('sr-only')) return true;
    }
    return false;
  };
  const clips = (style) => style.overflowX !== 'visible' || style.overflowY !== 'visible';
  /** The part of a box left visible by its clipping and scrolling ancestors and the window. */
  const visibleRect = (el, rect) => {
    let shown = intersect(rect, { left: 0, top: 0, right: innerWidth, bottom: innerHeight });
    for (let node = el.parentElement; node && node !== document.documentElement; node = node.parentElement) {
      if (clips(getComputedStyle(node))) shown = intersect(shown, node.getBoundingClientRect());
    }
    return shown;
  };

  // Controls: what a user presses or types in. A thumbnail's own checkbox and handle sit inside it.
  const controls = [...document.querySelectorAll('button, input, select, textarea, a[href], [role="button"], [role="radio"]')]
    .filter((el) => !hiddenBySelf(el) && el.type !== 'hidden')
    .map((el) => ({ el, shown: visibleRect(el, el.getBoundingClientRect()) }))
    .filter(({ shown }) => !isEmpty(shown));
  const overlaps = [];
  for (let i = 0; i < controls.length; i += 1) {
    for (let j = i + 1; j < controls.length; j += 1) {
      const a = controls[i];
      const b = controls[j];
      if (a.el.contains(b.el) || b.el.contains(a.el)) continue;
      if (!isEmpty(intersect(a.shown, b.shown))) overlaps.push(`${describe(a.el)} overlaps ${describe(b.el)}`);
    }
  }

  // Texts: every run of text must stay inside the box of the element that lays it out, and must not
  // be cut by an ancestor that hides its overflow. Text scrolled out of a scrolling area is reachable.
  const clippedTexts = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    const owner = node.parentElement;
    if (!owner || hiddenBySelf(owner) || owner.closest('select, option, script, style')) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const text = range.getBoundingClientRect();
    if (text.width === 0 || text.height === 0) continue;
    let block = owner;
    while (block.parentElement && getComputedStyle(block).display === 'inline') block = block.parentElement;
    const problems = [];
    if (block.scrollWidth > block.clientWidth + SLACK && getComputedStyle(block).overflowX !== 'auto') {
      problems.push(`wider than its box (${block.scrollWidth} > ${block.clientWidth})`);
    }
    const box = block.getBoundingClientRect();
    if (text.left < box.left - SLACK || text.right > box.right + SLACK) problems.push('outside its box');
    // A glyph box may stand a little above or below its line; a quarter of it outside is a cut.
    const vertical = text.height / 4;
    for (let up = block; up && up !== document.documentElement; up = up.parentElement) {
      const style = getComputedStyle(up);
      if (!clips(style)) continue;
      // Whatever lies inside a scrolling area can be scrolled to.
      if (['auto', 'scroll'].includes(style.overflowX) || ['auto', 'scroll'].includes(style.overflowY)) break;
      const edge = up.getBoundingClientRect();
      const outside =
        text.left < edge.left - SLACK ||
        text.right > edge.right + SLACK ||
        text.top < edge.top - vertical ||
        text.bottom > edge.bottom + vertical;
      if (outside) {
        problems.push(`cut off by ${describe(up)}`);
        break;
      }
    }
    if (problems.length) clippedTexts.push(`"${node.textContent.trim().slice(0, 50)}" ${problems.join(', ')}`);
  }

  // Thumbnail rows wholly inside the area's visible part.
  let thumbnailRows = null;
  const area = thumbnailArea ? document.querySelector(thumbnailArea) : null;
  if (area) {
    const shown = visibleRect(area, area.getBoundingClientRect());
    const tops = new Set();
    for (const thumb of area.querySelectorAll('[data-page-index]')) {
      const r = thumb.getBoundingClientRect();
      if (r.top >= shown.top - SLACK && r.bottom <= shown.bottom + SLACK && r.left >= shown.left - SLACK && r.right <= shown.right + SLACK) {
        tops.add(Math.round(r.top));
      }
    }
    thumbnailRows = tops.size;
  }
  return { overlaps, clippedTexts, thumbnailRows, viewport: [innerWidth, innerHeight] };
}
