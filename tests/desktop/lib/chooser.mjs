// Answers the program's real GTK file chooser as a person would, with the keyboard (xdotool).
//
//   import { chooser } from './lib/chooser.mjs';
//   const saved = page.click(...);                       // something that opens a dialog
//   await chooser.save('/tmp/out/merged.pdf');           // "Save File": the name field takes a path
//   await chooser.open('/tmp/in/a.pdf');                 // "Open File": one file
//   await chooser.openAll('/tmp/in', ['a.pdf', 'b.pdf']); // "Open File": every file of a folder
//   await chooser.folder('/tmp/out');                    // "Select Folder"
//   await chooser.cancel('Save File');                   // Escape
//
// Each call waits (bounded) for the dialog to appear and to go away again, and fails with a
// message naming the dialog otherwise. The titles are the dialog plug-in's own.
//
// An open or folder dialog starts on Recent files, where a typed location is not acted on, so
// Alt+Home first moves it into a folder. A confirming key that GTK did not act on is pressed
// again, with the dialog refocused, as long as the dialog stays open; a dialog that has gone is
// never pressed again, so no stray key reaches the page.
import { execFileSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { sleep } from './webdriver.mjs';
import { windowsTitled } from './x11.mjs';

export const TITLES = Object.freeze({ save: 'Save File', open: 'Open File', folder: 'Select Folder' });

const APPEAR_TIMEOUT_MS = 15000;
// How long one confirming key is given before it is pressed again, and how often.
const SETTLE_MS = 1500;
const ATTEMPTS = 5;
const FOLDER_LOAD_MS = 1500; // generous: CI machines are slower than this one
const COMPLETION_MS = 500;

/** Waits for the visible chooser window titled `title` and returns it ({id, width, height}). */
export async function waitForChooser(title, { timeout = APPEAR_TIMEOUT_MS } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const [window] = windowsTitled(title);
    if (window) return window;
    if (Date.now() > end) throw new Error(`no "${title}" dialog appeared within ${timeout} ms`);
    await sleep(50);
  }
}

async function waitGone(window, timeout) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (!isOpen(window)) return true;
    await sleep(50);
  }
  return !isOpen(window);
}

function isOpen(window) {
  try {
    execFileSync('xdotool', ['getwindowname', window.id], { stdio: 'ignore' });
  } catch {
    return false;
  }
  return windowsTitled(window.title).some((w) => w.id === window.id);
}

// Focuses the dialog and presses the keys; false when the dialog has gone meanwhile.
function pressIn(window, ...keys) {
  if (!isOpen(window)) return false;
  try {
    execFileSync('xdotool', ['windowfocus', '--sync', window.id], { stdio: 'ignore' });
  } catch {
    return false;
  }
  execFileSync('xdotool', ['key', '--clearmodifiers', ...keys]);
  return true;
}

function typeIn(window, text) {
  execFileSync('xdotool', ['windowfocus', '--sync', window.id], { stdio: 'ignore' });
  execFileSync('xdotool', ['type', '--delay', '5', text]);
}

// Presses `keys` until the dialog closes.
async function confirm(window, keys) {
  for (let attempt = 0; attempt < ATTEMPTS; attempt++) {
    if (!pressIn(window, ...keys)) return;
    if (await waitGone(window, SETTLE_MS)) return;
  }
  throw new Error(`the "${window.title}" dialog did not close after ${ATTEMPTS} tries of ${keys.join(' ')}`);
}

async function opened(title) {
  const window = await waitForChooser(title);
  return { ...window, title };
}

/** Save dialog: types the whole path into the name field and confirms. */
async function save(target, { title = TITLES.save } = {}) {
  const window = await opened(title);
  pressIn(window, 'ctrl+a');
  typeIn(window, target);
  await confirm(window, ['Return']);
}

/** Open dialog, one file: the location field (Ctrl+L) takes the whole path. */
async function open(file, { title = TITLES.open } = {}) {
  const window = await opened(title);
  pressIn(window, 'alt+Home', 'ctrl+l');
  typeIn(window, file);
  await confirm(window, ['Return']);
}

/**
 * Open dialog allowing several files: goes to `folder` through the location field and selects
 * every file in it (Ctrl+A). `names` must be all that the folder holds, so the choice is exactly
 * those files; the dialog answers them in its list's order, by name.
 */
async function openAll(folder, names, { title = TITLES.open } = {}) {
  const present = readdirSync(folder).sort();
  const wanted = [...names].sort();
  if (JSON.stringify(present) !== JSON.stringify(wanted)) {
    throw new Error(`${folder} must hold exactly ${wanted.join(', ')} to choose them all, it holds ${present.join(', ')}`);
  }
  const window = await opened(title);
  pressIn(window, 'alt+Home', 'ctrl+l');
  typeIn(window, folder.endsWith('/') ? folder : `${folder}/`);
  // Once the folder's listing arrives, the location field completes its files' common prefix
  // ("report_") inline, selected, and a Return would choose that as a file. Delete drops such a
  // completion (and does nothing without one) right before the Return.
  await sleep(COMPLETION_MS);
  pressIn(window, 'Delete', 'Return');
  // That Return goes into the folder and leaves the focus in its file list, where Ctrl+A
  // selects every file; if it was dropped, Ctrl+A and Return go into the folder and the next
  // round selects.
  // The folder's files arrive a moment after the list shows it; selecting before that would
  // choose only what had arrived.
  await sleep(FOLDER_LOAD_MS);
  await confirm(window, ['ctrl+a', 'Return']);
}

/** Folder dialog: types the folder's path into the location field and confirms. */
async function folder(dir, { title = TITLES.folder } = {}) {
  const window = await opened(title);
  pressIn(window, 'alt+Home', 'ctrl+l');
  typeIn(window, path.resolve(dir));
  await confirm(window, ['Return']);
}

/** Closes the dialog with Escape: the cancelled answer. */
async function cancel(title) {
  const window = await opened(title);
  await confirm(window, ['Escape']);
}

export const chooser = Object.freeze({ save, open, openAll, folder, cancel });
