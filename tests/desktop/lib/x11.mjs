// What a person sees and does on the X display the tests run on (xdotool).
import { execFileSync } from 'node:child_process';

// The visible X windows titled exactly `title`, with their sizes, oldest first.
export function windowsTitled(title) {
  let ids;
  try {
    // A window that closes during the search makes xdotool report an X error: not ours to show.
    ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    });
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
  return ids
    .split('\n')
    .filter(Boolean)
    .flatMap((id) => {
      let shell;
      try {
        shell = execFileSync('xdotool', ['getwindowgeometry', '--shell', id], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
      } catch {
        return []; // closed since the search
      }
      const get = (key) => Number(shell.match(new RegExp(`^${key}=(\\d+)`, 'm'))[1]);
      return [{ id, width: get('WIDTH'), height: get('HEIGHT') }];
    });
}

// Focuses the window and types the key as a keyboard would (GTK ignores synthetic key events).
export function pressKey(windowId, key) {
  execFileSync('xdotool', ['windowfocus', '--sync', windowId]);
  execFileSync('xdotool', ['key', key]);
}

// The icons the window offers the window manager (_NET_WM_ICON): [{width, height, argb}], argb
// holding one 0xAARRGGBB number per pixel, rows top down. Empty while the window has none.
export function windowIcons(windowId) {
  const text = execFileSync('xprop', ['-id', windowId, '-notype', '32c', '_NET_WM_ICON'], { encoding: 'utf8' });
  const equals = text.indexOf('=');
  if (equals < 0) return [];
  const numbers = text.slice(equals + 1).split(',').map((n) => Number(n.trim()));
  const icons = [];
  for (let i = 0; i + 2 <= numbers.length; ) {
    const [width, height] = numbers.slice(i, i + 2);
    icons.push({ width, height, argb: Uint32Array.from(numbers.slice(i + 2, i + 2 + width * height)) });
    i += 2 + width * height;
  }
  return icons;
}
