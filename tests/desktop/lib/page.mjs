// Finds and uses the page's elements as a person would name them: by role and visible name (the
// accessible label, else the text), through WebDriver's own clicks and key strokes.
//
//   import { page } from './lib/page.mjs';
//   await page.click(app, { role: 'button', name: 'Merge' });            // exact name
//   await page.click(app, { role: 'button', name: /^Merge \d+ pages/ }); // or a pattern
//   await page.type(app, { role: 'textbox', name: 'File name' }, 'final');
//   const text = await page.waitForText(app, '[role="status"]', /Merge complete/);
//
// Every lookup waits (bounded) for a visible, enabled match and fails naming what it looked for.
import { sleep } from './webdriver.mjs';

const TIMEOUT_MS = 15000;

// WebDriver key codes.
const BACKSPACE = '\uE003';
const CONTROL = '\uE009';
export const ENTER = '\uE007';
export const ESCAPE = '\uE00C';

// CSS for the elements of a role, explicit or implied by the tag.
const ROLE_SELECTORS = {
  button: 'button, [role="button"], input[type="button"], input[type="submit"]',
  textbox: 'input:not([type]), input[type="text"], textarea, [role="textbox"]',
  link: 'a[href], [role="link"]',
  status: '[role="status"]',
  heading: 'h1, h2, h3, h4, h5, h6, [role="heading"]',
  list: 'ul, ol, [role="list"]',
  listitem: 'li, [role="listitem"]',
  region: 'section[aria-label], [role="region"]',
};

// Runs in the page: the first visible element of `selector` whose name matches, or a
// description of what there is.
const FIND_IN_PAGE = `
const [selector, exact, source, flags, wantEnabled] = arguments;
const pattern = source === null ? null : new RegExp(source, flags);
const squash = (s) => (s || '').replace(/\\s+/g, ' ').trim();
const nameOf = (e) => squash(e.getAttribute('aria-label') || e.innerText || e.value || e.textContent);
const visible = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0; };
const names = [];
for (const e of document.querySelectorAll(selector)) {
  if (!visible(e)) continue;
  const name = nameOf(e);
  names.push(name);
  if (pattern ? !pattern.test(name) : name !== exact) continue;
  if (wantEnabled && (e.disabled || e.getAttribute('aria-disabled') === 'true')) return { disabled: name };
  e.scrollIntoView({ block: 'center', inline: 'center' });
  return { element: e };
}
return { names };
`;

function describe({ role, css, name }) {
  const where = css ?? `role ${role}`;
  return name === undefined ? where : `${where} named ${name instanceof RegExp ? name : JSON.stringify(name)}`;
}

function selectorOf({ role, css }) {
  if (css) return css;
  const selector = ROLE_SELECTORS[role];
  if (!selector) throw new Error(`no selector known for role ${role}`);
  return selector;
}

/**
 * Waits for the element and returns its WebDriver reference. `query`: {role | css, name?,
 * enabled? (default true)}; `name` is a text compared whole (spaces squashed) or a RegExp.
 */
async function find(app, query, { timeout = TIMEOUT_MS } = {}) {
  const { name, enabled = true } = query;
  const exact = name === undefined || name instanceof RegExp ? null : name;
  const source = name instanceof RegExp ? name.source : name === undefined ? '' : null;
  const flags = name instanceof RegExp ? name.flags : '';
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    last = await app.execute(FIND_IN_PAGE, selectorOf(query), exact, source, flags, enabled);
    if (last.element) return Object.values(last.element)[0];
    if (Date.now() > end) break;
    await sleep(100);
  }
  const seen = last.disabled !== undefined ? `it stayed disabled` : `visible names: ${JSON.stringify(last.names)}`;
  throw new Error(`no ${describe(query)} within ${timeout} ms; ${seen}`);
}

/** A WebDriver click on the element, as a pointer would. */
async function click(app, query, options) {
  await app.click(await find(app, query, options));
}

/** Replaces the element's text with `text`, typed as keys (select all, delete, type). */
async function type(app, query, text, options) {
  const element = await find(app, query, options);
  // Two commands: WebKitWebDriver drops what follows a released modifier within one.
  await app.cmd('POST', `/element/${element}/value`, { text: `${CONTROL}a` });
  await app.cmd('POST', `/element/${element}/value`, { text: `${BACKSPACE}${text}` });
}

/** Sends keys to the element: text, and WebDriver key codes such as ENTER. */
async function keys(app, query, text, options) {
  const element = await find(app, query, options);
  await app.cmd('POST', `/element/${element}/value`, { text });
}

/** Waits until the text of the first element of `css` matches `pattern`; returns that text. */
async function waitForText(app, css, pattern, { timeout = TIMEOUT_MS } = {}) {
  const end = Date.now() + timeout;
  let text;
  for (;;) {
    text = await app.execute(
      `const e = document.querySelector(arguments[0]); return e ? e.innerText.replace(/\\s+/g, ' ').trim() : null;`,
      css,
    );
    if (text !== null && pattern.test(text)) return text;
    if (Date.now() > end) throw new Error(`${css} did not come to match ${pattern} within ${timeout} ms (it reads ${JSON.stringify(text)})`);
    await sleep(100);
  }
}

export const page = Object.freeze({ find, click, type, keys, waitForText });
