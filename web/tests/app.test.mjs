// The browser game as an app: served compressed, installable, offline after the first visit, a new
// build taken whole on the next visit and never a half-uploaded one, and the first download's progress
// on screen. Run by scripts/web_test.sh.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import zlib from 'node:zlib';

import {
  Finger, buildDir, launch, launchProfile, openGame, phone, root, serveSite, siteDir, state, tapControl, waitFrames, waitState,
} from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await serveSite();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A raw GET: the body as sent (not decoded) and the headers.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };

describe('served compressed', () => {
  const files = [
    ['pyxalo.wasm', 'application/wasm'],
    ['pyxalo.data', 'application/octet-stream'],
    ['pyxalo.js', 'text/javascript; charset=utf-8'],
    ['', 'text/html; charset=utf-8'],
    ['manifest.webmanifest', 'application/manifest+json'],
  ];
  for (const encoding of ['br', 'gzip', 'identity']) {
    test(`each file with Accept-Encoding: ${encoding}`, async () => {
      for (const [name, type] of files) {
        const res = await get(server.url + name, { 'Accept-Encoding': encoding });
        assert.equal(res.status, 200, name);
        assert.equal(res.headers['content-type'], type, name);
        assert.equal(res.headers['cache-control'], 'no-cache', name);
        assert.equal(res.headers.vary, 'Accept-Encoding', name);
        const original = readFileSync(path.join(siteDir, name || 'index.html'));
        const large = original.length >= 1024;
        assert.equal(res.headers['content-encoding'], large && encoding !== 'identity' ? encoding : undefined, name);
        assert.ok(decode[res.headers['content-encoding'] || 'identity'](res.body).equals(original), name);
        assert.equal(Number(res.headers['content-length']), res.body.length, name);
      }
    });
  }

  test('an unchanged file is not sent again, and what is not the site is not found', async () => {
    const first = await get(`${server.url}pyxalo.wasm`, { 'Accept-Encoding': 'gzip' });
    const again = await get(`${server.url}pyxalo.wasm`, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    for (const name of ['pyxalo.wasm.gz', '../README.md', '%2e%2e/README.md', 'nothing.html']) {
      assert.equal((await get(server.url + name)).status, 404, name);
    }
  });

  test('a first visit downloads under two fifths of the site', async () => {
    const { context, page } = await openGame(browser, server.url);
    const sizes = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => /pyxalo\.(wasm|data|js)(\?|$)/.test(e.name))
      .map((e) => ({ name: e.name.replace(/.*\//, ''), sent: e.encodedBodySize, decoded: e.decodedBodySize })));
    assert.equal(sizes.length, 3, JSON.stringify(sizes));
    const sent = sizes.reduce((a, e) => a + e.sent, 0), decoded = sizes.reduce((a, e) => a + e.decoded, 0);
    assert.ok(sent < 0.4 * decoded, `${sent} of ${decoded} bytes: ${JSON.stringify(sizes)}`);
    await context.close();
  });
});

describe('installable', () => {
  test('a manifest with icons from the game\'s art, fullscreen and portrait, and a phone\'s home-screen tags', async () => {
    // A profile on disk: the browser offers no installing in an incognito one, which a test context is.
    const profile = mkdtempSync(path.join(os.tmpdir(), 'pyxalo-profile-'));
    const context = await launchProfile(profile);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await context.newCDPSession(page);
    const { errors: manifestErrors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifestErrors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Pyxalo');
    assert.equal(manifest.short_name, 'Pyxalo');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.theme_color && manifest.background_color);
    const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
    assert.deepEqual(icons, ['192x192 any', '512x512 any', '512x512 maskable']);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    for (const icon of [...manifest.icons.map((i) => [i.src, Number(i.sizes.split('x')[0])]),
                        ['icons/apple-touch-icon.png', 180]]) {
      const png = readFileSync(path.join(siteDir, icon[0]));
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [icon[1], icon[1]], icon[0]);
    }
    const tags = await page.evaluate(() => ({
      apple: document.querySelector('meta[name="apple-mobile-web-app-capable"]')?.content,
      title: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.getAttribute('href'),
      viewport: document.querySelector('meta[name="viewport"]')?.content,
    }));
    assert.deepEqual(tags, {
      apple: 'yes', title: 'Pyxalo', touchIcon: 'icons/apple-touch-icon.png',
      viewport: 'width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover',
    });
    assert.deepEqual(errors, []);
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  });
});

// Claims the first visit's daily bonus, then plays level 1 for a while: what a player does first.
async function playFromTheMenu(page) {
  const finger = await Finger.on(page);
  await tapControl(page, finger, 'RecivirRecompensa', 30000);
  await page.waitForFunction(() => window.pyxaloTest.element('BonusCard') === null, undefined, { timeout: 15000 });
  await tapControl(page, finger, 'JugarGame1');
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 30000);
  await waitFrames(page, 60);
}

const reloadGame = async (page) => {
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
};

describe('offline', () => {
  test('after a first visit online, the menu comes up and a level plays with no network', async () => {
    const own = await serveSite();
    const { context, page, errors } = await openGame(browser, own.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await own.close();
    await context.setOffline(true);
    const failed = [];
    page.on('requestfailed', (r) => failed.push(r.url()));
    await reloadGame(page);
    assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
    assert.equal((await state(page)).scene, 'menu');
    await playFromTheMenu(page);
    assert.deepEqual(failed, []);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a new build', () => {
  let dir;
  let sites;

  // Build A is the one under test; B differs from it in pyxalo.js; a half-uploaded B has B's page and
  // service worker but still A's pyxalo.js.
  before(() => {
    dir = mkdtempSync(path.join(os.tmpdir(), 'pyxalo-builds-'));
    sites = { a: path.join(dir, 'a'), b: path.join(dir, 'b'), half: path.join(dir, 'half') };
    cpSync(siteDir, sites.a, { recursive: true });
    cpSync(siteDir, sites.b, { recursive: true });
    appendFileSync(path.join(sites.b, 'pyxalo.js'), '\n// another build\n');
    execFileSync('python3', [path.join(root, 'web', 'make_site.py'), '--site', sites.b, '--pages',
      path.join(root, 'web', 'site'), '--icons', path.join(buildDir, 'icons')]);
    cpSync(sites.b, sites.half, { recursive: true });
    for (const name of ['pyxalo.js', 'pyxalo.js.gz', 'pyxalo.js.br']) {
      try {
        cpSync(path.join(sites.a, name), path.join(sites.half, name));
      } catch {
        rmSync(path.join(sites.half, name), { force: true });
      }
    }
  });

  after(() => rmSync(dir, { recursive: true, force: true }));

  const filesOf = (site) => {
    const text = readFileSync(path.join(site, 'sw.js'), 'utf8');
    return JSON.parse(/\/\*@FILES\*\/([\s\S]*?)\/\*FILES@\*\//.exec(text)[1]);
  };
  const buildOf = (site) => JSON.parse(/\/\*@BUILD\*\/(.*?)\/\*BUILD@\*\//.exec(readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]);

  // What the service worker has: its builds' caches, and each cached file's checksum.
  const cached = (page) => page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      if (name === 'pyxalo-latest') continue;
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
        out[name][request.url.replace(/^.*?\/\/[^/]+\//, '')] = Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      }
    }
    return out;
  });

  // Asks the browser to look for a new service worker and waits until it has been installed or given up.
  const checkForUpdate = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    for (let i = 0; i < 300 && registration.installing; i++) await new Promise((r) => setTimeout(r, 100));
    return { waiting: registration.waiting !== null, installing: registration.installing !== null };
  });

  // The build of the page on screen, once one is (a take-over starts the page again).
  async function pageBuild(page) {
    for (let i = 0; i < 100; i++) {
      try {
        const build = await page.evaluate(() => document.body.dataset.ready === '1' && window.pyxaloSite.build);
        if (build) return build;
      } catch {
        // The page is being replaced.
      }
      await page.waitForTimeout(200);
    }
    throw new Error('no page of the game came up');
  }

  test('is taken whole on the next visit; a half-uploaded one is never taken', async () => {
    const a = buildOf(sites.a), b = buildOf(sites.b);
    assert.notEqual(a, b);
    let own = await serveSite(sites.a);
    const port = own.port;
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(own.url);
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await cached(page), { [`pyxalo-${a}`]: filesOf(sites.a) });

    // Half-way through an upload: the new service worker finds files that are not its build's.
    await own.close();
    own = await serveSite(sites.half, port);
    await reloadGame(page);
    assert.equal(await pageBuild(page), a);
    assert.deepEqual(await checkForUpdate(page), { waiting: false, installing: false });
    assert.deepEqual(await cached(page), { [`pyxalo-${a}`]: filesOf(sites.a) }, 'nothing of the half build kept');
    await reloadGame(page);
    assert.equal(await pageBuild(page), a);

    // The upload done: this visit is still of A while B is cached whole in the background ...
    await own.close();
    own = await serveSite(sites.b, port);
    await reloadGame(page);
    assert.equal(await pageBuild(page), a);
    assert.deepEqual(await checkForUpdate(page), { waiting: true, installing: false });
    assert.deepEqual(await cached(page), { [`pyxalo-${a}`]: filesOf(sites.a), [`pyxalo-${b}`]: filesOf(sites.b) });
    // ... and the next visit is of B, whole, though A's worker is still the one running; with no page
    // of A left, B's worker takes over and A's files go.
    await reloadGame(page);
    assert.equal(await pageBuild(page), b);
    const files = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name.replace(/^.*\//, ''))
      .filter((n) => /^pyxalo\./.test(n)));
    assert.deepEqual(files.sort(), ['pyxalo.data', 'pyxalo.js', 'pyxalo.wasm'].map((n) => `${n}?b=${b}`));
    await page.close();
    const next = await context.newPage();
    next.on('pageerror', (e) => errors.push(e.message));
    await next.goto(own.url);
    assert.equal(await pageBuild(next), b);
    await next.waitForFunction(async () => (await navigator.serviceWorker.getRegistration()).waiting === null &&
      (await caches.keys()).length === 2, undefined, { timeout: 30000, polling: 200 });
    assert.deepEqual(await cached(next), { [`pyxalo-${b}`]: filesOf(sites.b) });
    const js = await next.evaluate((build) => fetch(`pyxalo.js?b=${build}`).then((r) => r.text()), b);
    assert.ok(js.endsWith('// another build\n'));
    assert.deepEqual(errors, []);
    await context.close();
    await own.close();
  });
});

describe('the first visit', () => {
  test('shows the game\'s name, its icon and the download\'s progress', async () => {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    // A slow phone link, so that the download takes a while.
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: 100, downloadThroughput: 150000, uploadThroughput: 50000 });
    await page.goto(server.url, { waitUntil: 'commit' });
    // The icon is on screen while the game is still on its way.
    await page.waitForFunction(() => {
      const img = document.querySelector('#loading img');
      return img && img.complete && img.naturalWidth > 0 && window.pyxaloLoad.loaded > 0;
    }, undefined, { timeout: 30000, polling: 50 });
    const screen = await page.evaluate(() => {
      const img = document.querySelector('#loading img');
      return { name: document.getElementById('loading-name').textContent, icon: img.complete ? img.naturalWidth : 0,
               now: Number(document.getElementById('loading-bar').getAttribute('aria-valuenow')) };
    });
    assert.equal(screen.name, 'Pyxalo');
    assert.equal(screen.icon, 192);
    assert.ok(screen.now > 0 && screen.now < 100, `the bar at ${screen.now} %`);
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 60000 });
    const samples = await page.evaluate(() => window.pyxaloLoad.samples);
    assert.ok(samples.every((f, i) => i === 0 || f >= samples[i - 1]), 'the bar never goes back');
    assert.ok(samples.filter((f) => f > 0.05 && f < 0.95).length >= 5, `steps on the way: ${samples.length}`);
    assert.equal(samples[samples.length - 1], 1);
    assert.equal(await page.locator('#loading').count(), 0, 'the loading screen goes with the first frame');
    await context.close();
  });
});
