// The web build's figures, measured in headless chromium on this machine (not a test: it asserts
// nothing, it prints). Run by scripts/web_figures.sh.
//   - the .wasm compressed with gzip -9
//   - the menu on screen: the first drawn frame, in ms after the page's navigation started
//   - a frame's script and drawing time at 2x during a level (stepFrame plus a flush of the canvas)
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import { Finger, launch, openGame, serveSite, siteDir, state, waitState } from './harness.mjs';

function summary(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  return { frames: v.length, mean: +mean.toFixed(2), median: +at(0.5).toFixed(2), p95: +at(0.95).toFixed(2),
           max: +v[v.length - 1].toFixed(2) };
}

const wasm = readFileSync(path.join(siteDir, 'pyxalo.wasm'));
const figures = { wasmBytes: wasm.length, wasmGzipBytes: gzipSync(wasm, { level: 9 }).length };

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

  // A level played by touch: the capsule sweeps from side to side while the viruses come down, so
  // the frames hold enemies, bullets, pick-ups and particles. Frames are taken while the match runs.
  const level = Number(process.env.PYXALO_FIGURES_LEVEL || 3);
  const { context, page } = await openGame(browser, `${server.url}?measure=${process.env.PYXALO_FIGURES_MEASURE || 1}&seed=7`);
  const finger = await Finger.on(page);
  const play = await page.evaluate((l) => window.pyxaloTest.control(`JugarGame${l}`), level);
  await finger.tap(play.x, play.y);
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 30000);
  await page.evaluate(() => { window.pyxaloFrameTimes = []; });
  const stick = await page.evaluate(() => window.pyxaloTest.joystick());
  await finger.down(stick.x, stick.y);
  let side = 1;
  for (let i = 0; i < 400 && (await state(page)).matchState === 'running'; i++) {
    if (i % 60 === 0) side = -side;
    await finger.move(stick.x + side * stick.radius * 0.8, stick.y);
    await page.waitForTimeout(25);
  }
  await finger.up();
  const times = await page.evaluate(() => window.pyxaloFrameTimes.slice());
  const s = await state(page);
  figures.levelFrameMs = { level, ...summary(times), score: s.score };
  figures.backingStore = `${s.view.backingWidth}x${s.view.backingHeight}`;
  await context.close();
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(figures, null, 2));
