// The web build's figures, measured in headless chromium on this machine (not a test: it asserts
// nothing, it prints). Run by scripts/web_figures.sh.
//   - the .wasm compressed with gzip -9, and what a first visit downloads as served (compressed)
//   - the menu on screen: the first drawn frame, in ms after the page's navigation started
//   - a frame's script and drawing calls in the menu and during a level (`?measure=script`), and the
//     same level frame with the canvas's raster waited for (`?measure=1`)
//   - the frames a second of level 3 with the CPU slowed down four times (DevTools' throttling)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { Finger, launch, openGame, serveSite, siteDir, state, tapControl, waitFrames, waitState } from './harness.mjs';

function summary(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  return { frames: v.length, mean: +mean.toFixed(2), median: +at(0.5).toFixed(2), p95: +at(0.95).toFixed(2),
           max: +v[v.length - 1].toFixed(2) };
}

const wasm = readFileSync(path.join(siteDir, 'pyxalo.wasm'));
const figures = { wasmBytes: wasm.length, wasmGzipBytes: gzipSync(wasm, { level: 9 }).length };

const level = Number(process.env.PYXALO_FIGURES_LEVEL || 3);

// A level played by touch: the capsule sweeps from side to side while the viruses come down, so the
// frames hold enemies, bullets, pick-ups and particles. Frames are taken while the match runs; with
// `slowdown` the CPU is throttled through DevTools for that time.
async function playLevel(query, slowdown = 1) {
  const { context, page } = await openGame(browser, server.url + query);
  const finger = await Finger.on(page);
  await tapControl(page, finger, `JugarGame${level}`, 30000);
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 30000);
  const cdp = await context.newCDPSession(page);
  if (slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await page.evaluate(() => { window.pyxaloFrameTimes = []; });
  const t0 = await page.evaluate(() => ({ frames: window.gameState.frames, ms: performance.now() }));
  const stick = await page.evaluate(() => window.pyxaloTest.joystick());
  await finger.down(stick.x, stick.y);
  let side = 1;
  for (let i = 0; i < 400 && (await state(page)).matchState === 'running'; i++) {
    if (i % 60 === 0) side = -side;
    await finger.move(stick.x + side * stick.radius * 0.8, stick.y);
    await page.waitForTimeout(25);
  }
  await finger.up();
  const t1 = await page.evaluate(() => ({ frames: window.gameState.frames, ms: performance.now() }));
  if (slowdown > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const times = await page.evaluate(() => (window.pyxaloFrameTimes || []).slice());
  const s = await state(page);
  figures.backingStore = `${s.view.backingWidth}x${s.view.backingHeight}`;
  await context.close();
  const seconds = (t1.ms - t0.ms) / 1000;
  return { times, score: s.score, fps: { seconds: +seconds.toFixed(1), fps: +((t1.frames - t0.frames) / seconds).toFixed(1) } };
}

const server = await serveSite();
const browser = await launch();
try {
  // Each load in a fresh context: nothing cached, as on a first visit.
  const firstFrame = [];
  for (let i = 0; i < 5; i++) {
    const { context, page } = await openGame(browser, server.url);
    firstFrame.push(await page.evaluate(() => window.pyxaloFirstFrameMs));
    await context.close();
  }
  figures.menuOnScreenMs = summary(firstFrame);

  // Claims the first visit's bonus, then the menu's frames as a player sees them.
  {
    const { context, page } = await openGame(browser, `${server.url}?measure=script`);
    const sent = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => /pyxalo\.(wasm|data|js)(\?|$)/.test(e.name)).reduce((a, e) => a + e.encodedBodySize, 0));
    figures.firstVisitSentBytes = sent;
    const finger = await Finger.on(page);
    await tapControl(page, finger, 'RecivirRecompensa', 30000);
    await page.waitForFunction(() => window.pyxaloTest.element('BonusCard') === null, undefined, { timeout: 15000 });
    await waitFrames(page, 120);
    await page.evaluate(() => { window.pyxaloFrameTimes = []; });
    await waitFrames(page, 300);
    figures.menuFrameMs = summary(await page.evaluate(() => window.pyxaloFrameTimes.slice()));
    await context.close();
  }

  for (const measure of ['script', '1']) {
    const { times, score } = await playLevel(`?measure=${measure}&seed=7`);
    figures[measure === 'script' ? 'levelFrameMs' : 'levelFrameWithRasterMs'] = { level, ...summary(times), score };
  }

  // Frames a second in level 3 with the CPU four times slower, counted from the page's own frames.
  {
    const { fps } = await playLevel('?seed=7', 4);
    figures.levelFpsAt4xSlowdown = { level, ...fps };
  }
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(figures, null, 2));
