// The web build in a real browser: Debian's chromium in a phone context (390 x 844, touch, mobile),
// played by touch as a person would. Run by scripts/web_test.sh after scripts/web_build.sh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  Finger, controlAt, elementAt, launch, openGame, screenshot, serveSite, state, tapControl, waitFrames, waitState,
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

const storedInt = (page, key) =>
  page.evaluate((k) => {
    const v = localStorage.getItem(`pyxalo:${k}`);
    return v === null ? null : JSON.parse(v).i;
  }, key);

const recordTable = (page) =>
  page.evaluate(() => ['Record', 'Record2', 'Record3'].map((k) => {
    const v = localStorage.getItem(`pyxalo:${k}`);
    return v === null ? 0 : JSON.parse(v).i;
  }));

// The record table after a score, as the game keeps it: a score takes the first place it beats, and
// one equal to a place, or below the third, leaves the table as it was.
function withScore([first, second, third], score) {
  if (score > first) return [score, first, second];
  if (score !== first && score > second) return [first, score, second];
  if (score > third && score !== second && score !== first) return [first, second, score];
  return [first, second, third];
}

// One match of a level from the menu: in by touch, then the capsule is left where the finger put
// it until something hits it; back to the menu once the score is counted and the game has done with
// it what it does.
async function playLevel(page, finger, level, duringMatch) {
  const table = await recordTable(page);
  await tapControl(page, finger, `JugarGame${level}`);
  await waitState(page, (l) => window.gameState.sceneIndex === l, level);
  const running = await waitState(page, () => window.gameState.matchState === 'running', undefined, 20000);
  if (duringMatch) await duringMatch(running);
  // Looked at every frame, so that the last score seen running is at most a frame before the contact.
  const atContact = await page.waitForFunction(() => {
    const s = window.gameState;
    if (s.matchState === 'running') window.lastRunningScore = s.score;
    return s.matchState === 'over' && { score: window.lastRunningScore ?? 0 };
  }, undefined, { timeout: 240000, polling: 'raf' }).then((h) => h.jsonValue());
  // The score is counted up at 30 a second before the game looks at the record table.
  // A bullet already on its way may still score a kill after the contact, before or after the
  // count has reached the score (a small score is counted within a poll): the table holds the score
  // standing at some moment between the contact and now.
  await waitState(page, () => window.gameState.scoreCounted, undefined, 30000 + (await state(page)).score * 100);
  const stored = await recordTable(page);
  const last = (await state(page)).score;
  let taken = -1;
  for (let s = atContact.score; s <= last; ++s) if (withScore(table, s).join() === stored.join()) taken = s;
  assert.ok(taken >= 0, `the record table ${table} becomes ${stored} after a score of ${atContact.score} to ${last}`);
  await page.waitForTimeout(500);
  if (level === 1) await screenshot(page, 'over.png');
  await tapControl(page, finger, 'SalirMenu');
  await waitState(page, () => window.gameState.scene === 'menu');
  return taken;
}

describe('the whole game by touch', () => {
  test('shop, daily bonus, a match of each level, game over; coins and records survive a reload', async () => {
    const { context, page, errors } = await openGame(browser, server.url);
    let s = await state(page);
    assert.equal(s.scene, 'menu');
    assert.notEqual(s.audio, 'running', 'the AudioContext waits for a gesture');
    // Sharp at the capped ratio: 390 x 844 CSS pixels at 3x become a 2x backing store.
    assert.deepEqual([s.view.backingWidth, s.view.backingHeight], [780, 1688]);
    await screenshot(page, 'menu.png');
    const finger = await Finger.on(page);

    // The shop: the second capsule costs 200 of the 350 coins a first start gives.
    const coins0 = await storedInt(page, 'monedas');
    await tapControl(page, finger, 'ComprarCapsula2');
    await page.waitForFunction((c) => JSON.parse(localStorage.getItem('pyxalo:monedas')).i === c - 200, coins0,
      { timeout: 5000 });
    assert.equal(await storedInt(page, 'capsula2'), 1);
    // resume() settles asynchronously, a frame or more after the touch on a busy machine.
    s = await waitState(page, () => window.gameState.audio === 'running', null, 5000).catch(() => state(page));
    assert.equal(s.audio, 'running', 'the first touch resumes the AudioContext');

    // The daily bonus pops up on a first visit of the day; claiming it adds coins.
    const coins1 = await storedInt(page, 'monedas');
    await tapControl(page, finger, 'RecivirRecompensa', 30000);
    await page.waitForFunction((c) => JSON.parse(localStorage.getItem('pyxalo:monedas')).i > c, coins1,
      { timeout: 15000 });
    // The card closes with an animation; until it is gone it takes the touches.
    await page.waitForFunction(() => window.pyxaloTest.element('BonusCard') === null, undefined,
      { timeout: 15000 });

    const scores = [];
    scores.push(await playLevel(page, finger, 1, async (running) => {
      await screenshot(page, 'match.png');
      // The joystick is a drag: right moves the capsule right, left brings it back.
      const stick = await page.evaluate(() => window.pyxaloTest.joystick());
      assert.ok(stick, 'the level has a joystick');
      const x0 = running.player.x;
      await finger.drag(stick, { x: stick.x + stick.radius, y: stick.y });
      await page.waitForTimeout(400);
      const xRight = (await state(page)).player.x;
      assert.ok(xRight > x0 + 1, `dragging right moves the capsule right (${x0} -> ${xRight})`);
      await finger.drag({ x: stick.x + stick.radius, y: stick.y }, { x: stick.x - stick.radius, y: stick.y });
      await page.waitForTimeout(400);
      const xLeft = (await state(page)).player.x;
      assert.ok(xLeft < xRight - 1, `dragging left moves it back (${xRight} -> ${xLeft})`);
      await finger.up();
    }));
    scores.push(await playLevel(page, finger, 2));
    scores.push(await playLevel(page, finger, 3));

    const before = { coins: await storedInt(page, 'monedas'), record: await storedInt(page, 'Record'),
                     banked: (await state(page)).bankedCoins };
    assert.equal(before.record, Math.max(...scores), `the best of ${scores} is the record`);
    assert.equal(before.banked, before.coins);

    await page.reload();
    await waitFrames(page, 3);
    const afterReload = await state(page);
    assert.equal(afterReload.scene, 'menu');
    assert.equal(afterReload.bankedCoins, before.coins, 'the coins are still there after a reload');
    assert.equal(await storedInt(page, 'Record'), before.record, 'the record is still there after a reload');
    assert.equal(await storedInt(page, 'capsula2'), 1, 'so is the capsule bought');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// Taps the trophies button and waits for the achievements card.
async function openAchievements(page) {
  const finger = await Finger.on(page);
  const trophies = await elementAt(page, 'Button Logros');
  await finger.tap(trophies.x, trophies.y);
  await page.waitForFunction(() => window.pyxaloTest.element('AchievementsCard') !== null, undefined,
    { timeout: 10000 });
  await page.waitForTimeout(800);  // the panel's opening animation
}

describe('the menu', () => {
  test('achievements in Japanese on a Japanese phone', async () => {
    const { context, page, errors } = await openGame(browser, server.url, { locale: 'ja-JP' });
    await openAchievements(page);
    const title = await page.evaluate(() => window.pyxaloTest.text('tituloEncabezado'));
    const name = await page.evaluate(() => window.pyxaloTest.text('Nombre princi'));
    assert.match(`${title} ${name}`, /[\u3040-\u30ff\u4e00-\u9fff]/, `Japanese text (${title} / ${name})`);
    await screenshot(page, 'achievements-ja.png');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('Escape is Back: the exit panel, then quitting leaves the closing screen', async () => {
    const { context, page, errors } = await openGame(browser, server.url);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.pyxaloTest.element('ExitCard') !== null, undefined, { timeout: 10000 });
    await page.waitForTimeout(500);
    const finger = await Finger.on(page);
    const quit = await elementAt(page, 'Button Salir');
    await finger.tap(quit.x, quit.y);
    await page.waitForFunction(() => window.pyxaloClosed === true, undefined, { timeout: 10000 });
    assert.equal(await page.locator('#closed').isVisible(), true);
    assert.equal(await page.locator('#canvas').isVisible(), false);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("the browser's back navigation is Back", async () => {
    const { context, page } = await openGame(browser, server.url);
    const finger = await Finger.on(page);
    // A first touch somewhere harmless: the history guard needs a gesture.
    await finger.tap(195, 20);
    await waitFrames(page, 2);
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => window.pyxaloTest.element('ExitCard') !== null, undefined, { timeout: 10000 });
    assert.equal(new URL(page.url()).pathname, '/', 'the page stays');
    await context.close();
  });

  test('hiding the page pauses the game and leaves a reminder pending; showing it resumes', async () => {
    const { context, page } = await openGame(browser, server.url);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const frames = (await state(page)).frames;
    await page.waitForTimeout(500);
    assert.equal((await state(page)).frames, frames, 'no frames run while hidden');
    const pending = await page.evaluate(() => JSON.parse(localStorage.getItem('pyxalo-notifications') || '[]'));
    assert.equal(pending.length, 1);
    const inHours = (pending[0].fireAt - Date.now() / 1000) / 3600;
    assert.ok(inHours > 23.9 && inHours <= 24, `the reminder is a day away (${inHours} h)`);
    await setHidden(false);
    await waitFrames(page, 5);
    const after = await page.evaluate(() => JSON.parse(localStorage.getItem('pyxalo-notifications') || '[]'));
    assert.deepEqual(after, [], 'coming back cancels it');
    await context.close();
  });

  test('sharing writes a 24-bit RGB PNG of the screen and offers it', async () => {
    const { context, page, errors } = await openGame(browser, server.url);
    const finger = await Finger.on(page);
    const share = await controlAt(page, 'takeScreenShotAndShare');
    const download = page.waitForEvent('download', { timeout: 15000 });
    await finger.tap(share.x, share.y);
    await page.waitForFunction(() => window.pyxaloLastShare !== undefined, undefined, { timeout: 10000 });
    const shared = await page.evaluate(() => window.pyxaloLastShare);
    assert.equal(shared.file, 'Screenchop.png');
    assert.match(shared.text, /^Pyxalo: https?:\/\//);
    // Chromium on Linux has no Web Share: the picture is offered as a download instead.
    if (shared.way === 'download') assert.equal((await download).suggestedFilename(), 'Screenchop.png');
    const header = await page.evaluate(async () => {
      const db = await new Promise((resolve, reject) => {
        const r = indexedDB.open('pyxalo', 1);
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
      const blob = await new Promise((resolve, reject) => {
        const get = db.transaction('files').objectStore('files').get('Screenchop.png');
        get.onsuccess = () => resolve(get.result);
        get.onerror = () => reject(get.error);
      });
      db.close();
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const view = new DataView(bytes.buffer);
      // The picture decodes, and shows the screen rather than one flat colour.
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      const pixels = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const colours = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 97) colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      return { signature: Array.from(bytes.slice(1, 4)), width: view.getUint32(16), height: view.getUint32(20),
               bitDepth: bytes[24], colourType: bytes[25], size: bytes.length, colours: colours.size };
    });
    assert.deepEqual(header.signature, [0x50, 0x4e, 0x47]);
    assert.deepEqual([header.width, header.height], [780, 1688]);
    assert.equal(header.bitDepth, 8);
    assert.equal(header.colourType, 2, 'RGB without alpha');
    assert.ok(header.colours > 50, `the picture shows the screen (${header.colours} colours sampled)`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('locale', () => {
  // The texts ICU gives the desktop for Monday 3 June 2024 with "EEEE:MMMM:yyy".
  const cases = [
    ['en_US', 'Monday:June:2024'],
    ['es_ES', 'lunes:junio:2024'],
    ['ru_RU', 'понедельник:июня:2024'],
    ['ja_JP', '月曜日:6月:2024'],
    ['de_DE', 'Montag:Juni:2024'],
  ];
  test('the date text matches ICU', async () => {
    const { context, page } = await openGame(browser, server.url);
    for (const [code, expected] of cases) {
      const text = await page.evaluate(([c]) => window.pyxaloTest.dateText(c, 2024, 6, 3), [code]);
      assert.equal(text, expected, code);
    }
    await context.close();
  });

  test('the device language comes from navigator.language', async () => {
    const { context, page } = await openGame(browser, server.url, { locale: 'ru-RU' });
    await openAchievements(page);
    const title = await page.evaluate(() => window.pyxaloTest.text('tituloEncabezado'));
    assert.match(title ?? '', /[\u0400-\u04ff]/, `Russian text (${title})`);
    await context.close();
  });
});
