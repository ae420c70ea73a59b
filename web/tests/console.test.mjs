// The console of a visit: quiet unless something is wrong, the game's own lines only when the address
// asks for them, and no AudioContext before a gesture. Run by scripts/web_test.sh.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { Finger, launch, openGame, serveSite, state, waitFrames, waitState } from './harness.mjs';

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

// A match of level 1 touched as a player would: a finger down on the touch surface (which brings the
// joystick under it), sideways, and off.
async function touchTheLevel(page) {
  await waitState(page, () => window.gameState.matchState === 'running', undefined, 30000);
  const finger = await Finger.on(page);
  const at = await page.evaluate(() => window.pyxaloTest.toPage(300, 1300));
  await finger.drag(at, { x: at.x + 60, y: at.y });
  await finger.up();
  await waitFrames(page, 30);
}

const noisy = (messages) => messages.filter((m) => m.type === 'warning' || m.type === 'error');

describe('the console', () => {
  test('a visit of the menu and a level by touch logs nothing', async () => {
    const { context, page, errors, messages } = await openGame(browser, server.url);
    await waitFrames(page, 60);
    assert.equal((await state(page)).audio, 'suspended', 'no AudioContext before a gesture');
    const finger = await Finger.on(page);
    await finger.tap(195, 20);
    const audio = await waitState(page, () => window.gameState.audio === 'running', null, 5000).catch(() => state(page));
    assert.equal(audio.audio, 'running', 'the first touch makes it');
    await page.goto(`${server.url}?scene=1`);
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
    await touchTheLevel(page);
    assert.deepEqual(noisy(messages), []);
    assert.deepEqual(messages.filter((m) => m.type === 'log'), [], "the game's own lines stay off");
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('?log=game shows the game\'s own lines as plain messages, and only those', async () => {
    // The menu first: its first start sets the player up, as a level needs.
    const { context, page, messages } = await openGame(browser, `${server.url}?log=game`);
    await page.goto(`${server.url}?scene=1&log=game`);
    await page.waitForSelector('body[data-ready="1"]', { state: 'attached', timeout: 30000 });
    await touchTheLevel(page);
    assert.ok(messages.some((m) => m.type === 'log' && m.text === 'Toco'), JSON.stringify(messages.slice(0, 5)));
    assert.deepEqual(noisy(messages), []);
    await context.close();
  });

  test('an unknown log level is a warning, once', async () => {
    const { context, page, messages } = await openGame(browser, `${server.url}?log=loud`);
    await waitFrames(page, 10);
    assert.deepEqual(noisy(messages).map((m) => m.text),
      ['unknown log level "loud" in the address: debug, info, game, warn, error or off']);
    await context.close();
  });
});
