// Player data in the browser: a browser that keeps none says so to the player, once, and the game
// goes on; damaged stored values are removed, so the next visit is clean. Run by scripts/web_test.sh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Finger, launch, openGame, serveSite, state, tapControl, waitFrames } from './harness.mjs';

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

const notice = (page) =>
  page.evaluate(() => {
    const box = document.getElementById('notice');
    return { shown: box.classList.contains('shown'), text: box.textContent, lang: box.lang, count: window.pyxaloNotices || 0 };
  });

const reloadGame = async (page) => {
  await page.reload();
  await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
  await waitFrames(page, 3);
};

// Fills this origin's localStorage until not one more character fits.
const fillStorage = (page) =>
  page.evaluate(() => {
    let size = 1 << 20;
    for (let i = 0; size >= 1; i++) {
      try {
        localStorage.setItem(`filler:${i}`, 'x'.repeat(size));
      } catch {
        size >>= 1;
      }
    }
  });

describe('player data in the browser', () => {
  test('storage that works: data kept, no notice', async () => {
    const { context, page, errors } = await openGame(browser, server.url);
    await waitFrames(page, 30);
    assert.equal((await state(page)).dataKept, true);
    assert.deepEqual(await notice(page), { shown: false, text: '', lang: '', count: 0 });
    assert.deepEqual(errors, []);
    await context.close();
  });

  // A browser that refuses from the start: the notice comes with the menu, in the game's language.
  const refusals = [
    {
      name: 'storage turned off',
      locale: 'ja-JP',
      lang: 'ja',
      text: /^[\u3000-\u30ff\u4e00-\u9fff]+/,
      init: () => {
        Object.defineProperty(window, 'localStorage', {
          configurable: true,
          get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
        });
      },
    },
    {
      name: 'every write refused, as in private browsing',
      locale: 'es-ES',
      lang: 'es',
      text: /^Este navegador no guarda/,
      init: () => {
        Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      },
    },
  ];
  for (const c of refusals) {
    test(`${c.name}: one notice, data in memory, the game goes on`, async () => {
      const { context, page, errors } = await openGame(browser, server.url, { locale: c.locale }, c.init);
      const s = await state(page);
      assert.equal(s.dataKept, false);
      const n = await notice(page);
      assert.equal(n.shown, true);
      assert.match(n.text, c.text);
      assert.equal(n.lang, c.lang);
      // The shop still sells from memory: the first start's 350 coins, less 200.
      const finger = await Finger.on(page);
      await tapControl(page, finger, 'ComprarCapsula2');
      await page.waitForFunction(() => window.gameState.bankedCoins === 150, undefined, { timeout: 10000 });
      await waitFrames(page, 10);
      assert.equal((await notice(page)).count, 1, 'told once');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('a full quota: the first refused write brings the notice, and so does the next visit', async () => {
    const { context, page, errors } = await openGame(browser, server.url);
    const finger = await Finger.on(page);
    await fillStorage(page);
    assert.equal((await state(page)).dataKept, true, 'nothing refused yet');
    // Claiming the daily bonus keeps the claim's date text, a value that grows: the full storage
    // refuses it (values that keep their length still fit).
    await tapControl(page, finger, 'RecivirRecompensa', 30000);
    await page.waitForFunction(() => window.gameState.dataKept === false, undefined, { timeout: 10000 });
    const n = await notice(page);
    assert.equal(n.shown, true);
    assert.match(n.text, /^This browser is not saving/);
    assert.equal(n.lang, 'en');
    assert.ok((await state(page)).bankedCoins > 350, 'the game goes on from memory');
    await reloadGame(page);
    assert.equal((await state(page)).dataKept, false);
    assert.deepEqual([(await notice(page)).shown, (await notice(page)).count], [true, 1]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('damaged values are removed, with one warning, and the next visit is clean', async () => {
    const { context, page, messages } = await openGame(browser, server.url);
    await page.evaluate(() => {
      localStorage.setItem('pyxalo:Record', 'not json');
      localStorage.setItem('pyxalo:Record2', '{"i": 99999999999}');
      localStorage.setItem('pyxalo:capsula3', '{"i": 1, "t": "both"}');
      localStorage.setItem('pyxalo:Record3', '{"i": 120}');
    });
    await reloadGame(page);
    const stored = await page.evaluate(() =>
      ['Record', 'Record2', 'capsula3', 'Record3'].map((k) => localStorage.getItem(`pyxalo:${k}`)));
    assert.deepEqual(stored, [null, null, null, '{"i": 120}']);
    const warnings = messages.filter((m) => m.type === 'warning').map((m) => m.text);
    assert.equal(warnings.length, 1, JSON.stringify(warnings));
    assert.match(warnings[0], /not player data.*removed.*: (?=.*\bRecord\b)(?=.*\bRecord2\b)(?=.*\bcapsula3\b)/);
    assert.equal((await state(page)).dataKept, true);
    assert.equal((await notice(page)).shown, false);
    messages.length = 0;
    await reloadGame(page);
    assert.deepEqual(messages.filter((m) => m.type === 'warning'), []);
    await context.close();
  });
});
