// Texts in the browser: the engine's layout with the browser's own fonts. The layout check over the
// same table of cases as `pyxalo --check-layout`, single texts fitted as the page fits them, and the
// screens with the longest words and the widest numbers, each looked at in a screenshot.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { launch, phone, screenshot, serveSite, shotDir, state, waitFrames, waitState } from './harness.mjs';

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

// A phone in `locale` whose store already holds `store` (key: integer), on `scene`.
async function openWith({ locale = 'en-US', store = {}, scene = 0 } = {}) {
  const context = await browser.newContext({ ...phone, locale });
  await context.addInitScript((values) => {
    for (const [k, v] of Object.entries(values)) localStorage.setItem(`pyxalo:${k}`, JSON.stringify({ i: v }));
  }, store);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}?scene=${scene}`);
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
  await waitFrames(page, 3);
  return { context, page, errors };
}

const hooks = (page, name, ...args) => page.evaluate(([n, a]) => window.pyxaloTest[n](...a), [name, args]);
const gm = (field) => `Manager control/GameManager/${field}`;

describe('texts with the browser\'s fonts', () => {
  test('the layout check reports nothing', async () => {
    const { context, page, errors } = await openWith();
    const r = await hooks(page, 'checkLayout');
    assert.deepEqual(r.problems, []);
    assert.equal(r.summary.scenes, 4);
    assert.equal(r.summary.languages, 12);
    assert.ok(r.summary.cases > 12 * r.summary.elements, JSON.stringify(r.summary));
    // The game goes on where it was.
    await waitFrames(page, 3);
    assert.equal((await state(page)).scene, 'menu');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a text is fitted as on the desktop: best fit, wrap or shrink, breaks by script', async () => {
    const { context, page } = await openWith();
    const cases = [
      // text, box, fit, check
      ['GAME OVER', [200, 0], { size: 60 }, (r) => assert.deepEqual(r.lines, ['GAME', 'OVER'])],
      ['GAME OVER', [200, 0], { size: 60, minSize: 10, overflow: 'shrink' },
        (r) => { assert.deepEqual(r.lines, ['GAME OVER']); assert.ok(r.size < 60 && r.width <= 200.5); }],
      // A word is never broken: too wide at its only size, it does not fit.
      ['PROFESSIONNEL', [100, 0], { size: 60 }, (r) => { assert.deepEqual(r.lines, ['PROFESSIONNEL']); assert.equal(r.fits, false); }],
      ['PROFESSIONNEL', [300, 80], { size: 60, minSize: 10 },
        (r) => { assert.equal(r.lines.length, 1); assert.ok(r.fits && r.size < 60 && r.width <= 300.5); }],
      ['2147483647', [150, 60], { size: 60, minSize: 10 }, (r) => { assert.deepEqual(r.lines, ['2147483647']); assert.ok(r.fits); }],
      // Japanese breaks between characters, never before "！" or the prolonged sound mark.
      ['新記録！新記録！', [130, 0], { size: 60 },
        (r) => { assert.ok(r.lines.length > 1); for (const l of r.lines) assert.ok(!l.startsWith('！'), r.lines.join('|')); }],
      ['ゲームオーバー', [100, 0], { size: 60 },
        (r) => { assert.ok(r.lines.length > 1); for (const l of r.lines) assert.ok(!l.startsWith('ー'), r.lines.join('|')); }],
      ['ИГРА ОКОНЧЕНА', [600, 100], { size: 80, minSize: 30 },
        (r) => { assert.deepEqual(r.lines, ['ИГРА ОКОНЧЕНА']); assert.ok(r.fits); }],
    ];
    for (const [text, box, fit, check] of cases) {
      const r = await hooks(page, 'fitText', text, box, fit);
      try {
        check(r);
      } catch (e) {
        e.message = `${text} in ${box}: ${JSON.stringify(r)}\n${e.message}`;
        throw e;
      }
    }
    assert.deepEqual(await hooks(page, 'missingGlyphs', 'A\u{10FFFD}B'), ['U+10FFFD']);
    assert.deepEqual(await hooks(page, 'missingGlyphs', 'ИГРА ОКОНЧЕНА 新記録！ 게임 游戏'), []);
    await context.close();
  });
});

// What the contact sheets show of these screens, on a phone: each text on screen fits.
const earned = { Principiante: 1, Guerrero: 1, Profesional: 1, Leyenda: 1, Asesino: 1, logro: 5 };
const returning = { inicount: 1, StadoMusic: 0, StadoSonido: 0, ShowCapsule: 1 };

async function gameOverWithRecord(page) {
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 20000);
  assert.ok(await hooks(page, 'set', gm('virusMuertos'), 1234567));
  assert.ok(await hooks(page, 'set', gm('timer'), 1234560));
  assert.ok(await hooks(page, 'call', gm('OverGame')));
  await page.waitForTimeout(2000);
}

async function achievementPopUp(page, name) {
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 20000);
  assert.ok(await hooks(page, 'set', gm('virusMuertos'), 249));
  // Growing in from a fifth of its size: the texts shrink with the panel instead of wrapping anew.
  // The canvas is read a few frames after the pop-up starts, before it has grown.
  const picture = await page.evaluate(() => new Promise((resolve) => {
    window.pyxaloTest.call('Manager control/GameManager/DowPoint');
    let frames = 0;
    const next = () => {
      if (++frames < 4) return requestAnimationFrame(next);
      const growing = window.pyxaloTest.unfitTexts();
      resolve({ growing, png: document.getElementById('canvas').toDataURL('image/png') });
    };
    requestAnimationFrame(next);
  }));
  assert.deepEqual(picture.growing, []);
  mkdirSync(shotDir, { recursive: true });
  writeFileSync(path.join(shotDir, `${name}-growing.png`), Buffer.from(picture.png.split(',')[1], 'base64'));
  await page.waitForTimeout(600);
}

const screens = [
  ['text-over-ru', 'ru-RU', { ...earned, Record: 1000, Record2: 500, Record3: 100 }, 1, gameOverWithRecord],
  ['text-over-id', 'id-ID', { ...earned, Record: 1000, Record2: 500, Record3: 100 }, 1, gameOverWithRecord],
  ['text-over-ja', 'ja-JP', { ...earned, Record: 1000, Record2: 500, Record3: 100 }, 1, gameOverWithRecord],
  ['text-popup-ru', 'ru-RU', { Principiante: 1, Guerrero: 1, logro: 2 }, 1, achievementPopUp],
  ['text-menu-wide-numbers', 'en-US', { monedas: 99999, Record: 2147483647, Record2: 1234567, Record3: 250 }, 0,
    async (page) => {
      await page.waitForTimeout(500);
      // The daily bonus's offer would cover the counters.
      await hooks(page, 'call', 'DailyBonus/diaBonifi/DestruirPanel');
      await page.waitForTimeout(2500);
    }],
];

describe('the screens with the longest texts', () => {
  for (const [name, locale, store, scene, steps] of screens) {
    test(`${name}: every text on screen fits`, async () => {
      const { context, page, errors } = await openWith({ locale, store: { ...returning, ...store }, scene });
      await steps(page, name);
      assert.deepEqual(await hooks(page, 'unfitTexts'), []);
      await screenshot(page, `${name}.png`);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});
