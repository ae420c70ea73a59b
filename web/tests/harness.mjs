// What the browser tests share: the site served on 127.0.0.1, Debian's chromium through
// playwright-core, a phone context, touches through the DevTools protocol, and screenshots.
import { spawn, execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const buildDir = path.resolve(process.env.PYXALO_WEB_BUILD || path.join(root, 'build-web'));
export const siteDir = path.join(buildDir, 'site');
export const shotDir = path.join(buildDir, 'screenshots');

// The phone of the tests: a 390 x 844 touch screen at three device pixels per CSS pixel.
export const phone = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

function chromiumPath() {
  if (process.env.PYXALO_CHROMIUM) return process.env.PYXALO_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH: run scripts/install_web.sh');
  }
}

// Serves a site as scripts/web_serve.sh does (web/serve.py: compressed copies, caching headers), on a
// free port of 127.0.0.1 unless given one.
export async function serveSite(dir = siteDir, port = 0) {
  const server = spawn('python3', ['-u', path.join(root, 'web', 'serve.py'), dir, '--port', String(port)], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const listening = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`serve.py did not start: ${seen}`)), 10000);
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /port (\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`serve.py exited (${code}): ${seen}`)));
  });
  server.stderr.resume();
  const exited = new Promise((resolve) => server.on('exit', resolve));
  return {
    url: `http://127.0.0.1:${listening}/`,
    port: listening,
    close: async () => {
      server.kill();
      await exited;
    },
  };
}

// Headless, in a fresh profile of its own (playwright makes one per launch), nothing fetched from
// elsewhere; the sandbox is left out only when running as root, where it cannot start.
const launchOptions = () => ({
  executablePath: chromiumPath(),
  headless: true,
  chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

export async function launch() {
  return chromium.launch(launchOptions());
}

// The same browser on a profile folder of the caller's (a fresh one), as a phone: a context that is
// not incognito.
export async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, { ...launchOptions(), ...phone });
}

// A page of the game in a fresh phone context; the page's errors fail the test that reads them, and
// its console messages are kept from the start.
export async function openGame(browser, url, contextOptions = {}, initScript = undefined) {
  const context = await browser.newContext({ ...phone, ...contextOptions });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  const messages = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => messages.push({ type: m.type(), text: m.text() }));
  await page.goto(url);
  // Waited for through the DOM: page.evaluate counts as a user gesture, and one before the game has
  // made its AudioContext would let the sound start without a touch.
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
  await waitFrames(page, 3);
  return { context, page, errors, messages };
}

// An init script that counts the canvases the page makes (window.pyxaloCanvasesMade), wherever they
// come from: document.createElement and OffscreenCanvas.
export function countCanvases() {
  window.pyxaloCanvasesMade = 0;
  const create = Document.prototype.createElement;
  Document.prototype.createElement = function (tag, ...rest) {
    if (String(tag).toLowerCase() === 'canvas') window.pyxaloCanvasesMade++;
    return create.call(this, tag, ...rest);
  };
  if (window.OffscreenCanvas) {
    const Offscreen = window.OffscreenCanvas;
    window.OffscreenCanvas = function (w, h) {
      window.pyxaloCanvasesMade++;
      return new Offscreen(w, h);
    };
  }
}

export async function waitFrames(page, n) {
  const start = await page.evaluate(() => (window.gameState ? window.gameState.frames : 0));
  await page.waitForFunction((target) => window.gameState && window.gameState.frames >= target, start + n, {
    timeout: 30000,
  });
}

export async function state(page) {
  return page.evaluate(() => ({ ...window.gameState }));
}

export async function waitState(page, predicate, arg, timeout = 30000) {
  await page.waitForFunction(predicate, arg, { timeout, polling: 100 });
  return state(page);
}

// One finger on the glass, through the same DevTools input a phone's touches take.
export class Finger {
  constructor(cdp, id = 1) {
    this.cdp = cdp;
    this.id = id;
  }
  static async on(page) {
    return new Finger(await page.context().newCDPSession(page));
  }
  send(type, x, y) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: this.id, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }
  down(x, y) { return this.send('touchStart', x, y); }
  move(x, y) { return this.send('touchMove', x, y); }
  up() { return this.send('touchEnd'); }
  async tap(x, y) {
    await this.down(x, y);
    await this.up();
  }
  // A drag in steps, about one a frame.
  async drag(from, to, steps = 12) {
    await this.down(from.x, from.y);
    for (let i = 1; i <= steps; i++) {
      await this.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
      await new Promise((r) => setTimeout(r, 16));
    }
  }
}

// Where a control bound to an operation, or a UI element by name, is on the page.
export async function controlAt(page, op) {
  const p = await page.evaluate((o) => window.pyxaloTest.control(o), op);
  if (!p) throw new Error(`no active control bound to ${op}`);
  return p;
}

// Taps the control bound to `op` once it is active (panels slide in and pop up on their own time).
export async function tapControl(page, finger, op, timeout = 15000) {
  await page.waitForFunction((o) => window.pyxaloTest.control(o) !== null, op, { timeout, polling: 100 });
  const p = await controlAt(page, op);
  await finger.tap(p.x, p.y);
}

export async function elementAt(page, name) {
  const p = await page.evaluate((n) => window.pyxaloTest.element(n), name);
  if (!p) throw new Error(`no active UI element "${name}"`);
  return p;
}

export async function screenshot(page, name) {
  mkdirSync(shotDir, { recursive: true });
  const file = path.join(shotDir, name);
  await page.screenshot({ path: file });
  return file;
}
