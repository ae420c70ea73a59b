// Steady frames in the browser make no garbage: no canvas is made while the menu idles or a level
// plays, once each has been on screen for a while. Run by scripts/web_test.sh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  Finger, countCanvases, launch, openGame, serveSite, state, tapControl, waitFrames, waitState,
} from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await serveSite();
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

const canvasesMade = (page) => page.evaluate(() => window.pyxaloCanvasesMade);

// Canvases made over `frames` frames from now.
async function canvasesOver(page, frames) {
  const before = await canvasesMade(page);
  await waitFrames(page, frames);
  return (await canvasesMade(page)) - before;
}

describe('steady frames', () => {
  test('the menu makes no canvas over 300 frames', async () => {
    const { context, page, errors } = await openGame(browser, `${server.url}?seed=7`, {}, countCanvases);
    // A first visit of the day pops the daily bonus up over the menu: the menu as a player first sees it.
    await page.waitForFunction(() => window.pyxaloTest.element('BonusCard') !== null, undefined,
      { timeout: 30000, polling: 100 });
    await waitFrames(page, 120);
    assert.equal(await canvasesOver(page, 300), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('level 3 makes no canvas over 300 frames of a second match', async () => {
    const { context, page, errors } = await openGame(browser, `${server.url}?scene=3&seed=7`, {}, countCanvases);
    const finger = await Finger.on(page);
    // The first match shows every kind of enemy and pick-up there is time for, and the game-over panel.
    await waitState(page, () => window.gameState.matchState === 'over', undefined, 240000);
    await tapControl(page, finger, 'JugarOtra', 30000);
    await waitState(page, () => window.gameState.matchState === 'waiting');
    await waitState(page, () => window.gameState.matchState === 'running', undefined, 30000);
    // The capsule sweeps from side to side through the count, so that bullets, enemies and
    // particles keep coming.
    const stick = await page.evaluate(() => window.pyxaloTest.joystick());
    await finger.down(stick.x, stick.y);
    const before = await canvasesMade(page);
    const start = (await state(page)).frames;
    for (let i = 0; (await state(page)).frames < start + 300; i++) {
      await finger.move(stick.x + (i % 40 < 20 ? 0.8 : -0.8) * stick.radius, stick.y);
      await page.waitForTimeout(25);
    }
    await finger.up();
    assert.equal((await canvasesMade(page)) - before, 0);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a large sprite gets a tinted copy only for a tint held frame after frame', async () => {
    const { context, page, errors } = await openGame(browser, server.url, {}, countCanvases);
    await waitFrames(page, 30);
    const runs = await page.evaluate(() => {
      const R = Module.pyxCanvas;
      // A see-through sprite too large to have its channels from the start, and not drawn tinted yet.
      const id = R.sprites.findIndex((s) => s && !s.opaque && s.split === null && s.w * s.h > 64 * 64);
      const s = R.sprites[id];
      // Frames of draws 500 pixels wide, each frame's draws at the strengths `alphas(frame)` gives.
      const run = (rgb, frames, alphas) => {
        const before = window.pyxaloCanvasesMade;
        for (let f = 0; f < frames; f++) {
          pyx_canvas_begin();
          for (const a of alphas(f)) pyx_canvas_sprite(id, 300, 300, 500, 500, 0, rgb[0], rgb[1], rgb[2], a, 0, 0, 1);
        }
        return { canvases: window.pyxaloCanvasesMade - before, copy: s.tints.has((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]) };
      };
      return {
        found: id >= 0,
        // Its first tinted draw makes its channels, and nothing more while the ring fades.
        fading: run([200, 120, 30], 30, (f) => [1 - f / 30]),
        overlapping: run([90, 200, 120], 30, (f) => [0.9, 0.4]),
        steady: run([120, 60, 220], 30, () => [0.8]),
        again: run([120, 60, 220], 30, () => [0.8]),
      };
    });
    assert.ok(runs.found, 'a large see-through sprite is registered');
    assert.deepEqual(runs.fading, { canvases: 1, copy: false });
    assert.deepEqual(runs.overlapping, { canvases: 0, copy: false });
    assert.deepEqual(runs.steady, { canvases: 1, copy: true });
    assert.deepEqual(runs.again, { canvases: 0, copy: true });
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a tint drawn from the channels matches the tinted copy', async () => {
    const { context, page } = await openGame(browser, server.url);
    // Every small sprite, tinted orange at 80 % over a blue ground, both ways, scaled up 2.5x.
    const worst = await page.evaluate(() => {
      const R = Module.pyxCanvas;
      const screen = R.ctx;
      const c = document.createElement('canvas');
      c.width = 200;
      c.height = 100;
      const ctx = c.getContext('2d', { alpha: false });
      let max = 0, mean = 0, n = 0;
      try {
        R.ctx = ctx;
        for (const s of R.sprites) {
          if (!s || !s.split) continue;
          ctx.fillStyle = 'rgb(40,90,160)';
          ctx.fillRect(0, 0, 200, 100);
          R.blit(s, R.tinted(s, 200, 120, 30), 0, s.w, 10, 10, 80, 80, 200, 120, 30, 0.8);
          R.blit(s, null, 0, s.w, 110, 10, 80, 80, 200, 120, 30, 0.8);
          const a = ctx.getImageData(10, 10, 80, 80).data, b = ctx.getImageData(110, 10, 80, 80).data;
          let sum = 0;
          for (let i = 0; i < a.length; i++) {
            const d = Math.abs(a[i] - b[i]);
            max = Math.max(max, d);
            sum += d;
          }
          mean = Math.max(mean, sum / a.length);
          n++;
        }
      } finally {
        R.ctx = screen;
      }
      return { max, mean, n };
    });
    assert.ok(worst.n > 5, `small sprites were compared (${worst.n})`);
    // The two ways round their 8-bit steps apart, nothing more: a wrong channel or a missing
    // silhouette is off by a hundred and more.
    assert.ok(worst.max <= 16 && worst.mean < 2.5, JSON.stringify(worst));
    await context.close();
  });
});
