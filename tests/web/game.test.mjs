// The browser's version as a player meets it: the page, real key events,
// canvas pixels. The rules themselves are tested natively; these tests
// cover what can break on the way to the page.

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {
  BACK, BLACK, CASTLE, CURSOR, ENEMIES, LABELS, PICTURES, SCREEN, TITLE, WEIGHTS, WHITE, barLength, fixturePictures,
  framesRun, VERSION, half, isPlay, isResult, isTitle, launchBrowser, near, openGame, serveSite, sleep, waitFor,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Each test plays on a site of its own and closes what it opened.
async function withGame(body, pictures) {
  const site = await serveSite(pictures);
  const game = await openGame(browser, site.url);
  try {
    await body(game, site);
    assert.deepEqual(game.errors, [], 'errors in the page');
  } finally {
    site.close();
    if (!game.page.isClosed()) await game.page.close();
  }
}

const cursorX = s => s.columns(CURSOR, 8)[0];
const enemyColumns = (s, kind = 0) => s.columns(ENEMIES[kind], SCREEN.enemyRow);
const startPlay = async game => {
  await game.press('KeyZ');
  return game.waitFor(isPlay, 3000, 100, 'play');
};

test('the title: the darkened field, the title picture through whose black it shows, the frame rate', {timeout: 120_000}, async () => {
  await withGame(async game => {
    const s = await game.waitFor(s => isTitle(s) && framesRun(s), 10000, 100, 'the title');
    assert.ok(near(s.at(...SCREEN.field), half(BACK)), `${s.at(...SCREEN.field)}`);
    assert.ok(near(s.at(...SCREEN.castle), half(CASTLE)));
    assert.deepEqual(s.at(...SCREEN.title), TITLE, 'the title picture at full brightness');
    assert.ok(near(s.at(...SCREEN.seeThrough), half(BACK)), 'black in the title picture is see-through');
    assert.equal(s.count(WHITE, 0, 0, 560, 460, 0), 0, 'no other text');
    assert.equal(await game.page.title(), 'Pelmora');
    assert.equal(await game.page.$eval('.version', e => e.textContent), `Pelmora ${VERSION}`, 'the project\'s version');

    // X and the arrows do nothing there; Z starts a game.
    await game.hold(['KeyX', 'ArrowLeft', 'ArrowRight'], 18);
    assert.ok(near((await game.shot()).at(...SCREEN.field), half(BACK)));
    const play = await startPlay(game);
    assert.deepEqual(play.at(...SCREEN.castle), CASTLE);
    assert.equal(cursorX(play), 0);
    assert.deepEqual(play.at(...SCREEN.labels[0]), LABELS[0]);
    assert.deepEqual(play.at(...SCREEN.labels[1]), LABELS[1]);
    assert.equal(barLength(play, SCREEN.hitPointsBar), 200);
    assert.equal(barLength(play, SCREEN.gaugeBar), 200);
  });
});

test('play: the marker with and without X, a weight under it, the first enemy, the castle bar', {timeout: 120_000}, async () => {
  await withGame(async game => {
    await game.waitFor(framesRun, 10000);
    // Play begins between these two moments.
    const pressed = Date.now();
    await startPlay(game);
    const begun = Date.now();

    await game.hold(['ArrowRight'], 60);
    const slow = cursorX(await game.shot());
    assert.ok(slow >= 50 && slow <= 70, `one pixel a frame for 60 frames: ${slow}`);
    await game.hold(['KeyX', 'ArrowRight'], 60);
    const fast = cursorX(await game.shot()) - slow;
    assert.ok(fast > 2.5 * 60, `three pixels a frame with X: ${fast}`);
    const scrolled = await game.page.evaluate(() => [window.scrollX, window.scrollY]);
    assert.deepEqual(scrolled, [0, 0], 'the arrows do not scroll the page');

    await game.press('KeyZ');
    const s = await game.shot();
    const weight = [];
    for (let x = 0; x < 640; ++x) {
      for (let y = 0; y < 200; y += 2) if (near(s.at(x, y), WEIGHTS[2], 0)) { weight.push(x); break; }
    }
    assert.equal(weight[0], slow + fast - 24, 'a heavy weight falls under the marker');
    assert.equal(weight.length, 64);
    assert.ok(barLength(s, SCREEN.gaugeBar) < 200, 'the drop took from the gauge');

    // The first enemy comes in the fifth second of play, on the ground row;
    // the game's clock is the page's, so each read-back says when it was.
    let empty = begun;
    const entered = await game.waitFor(s => {
      if (enemyColumns(s).length > 0) return true;
      empty = s.time;
      return false;
    }, 30000, 50, 'the first enemy');
    assert.ok(entered.time - pressed >= 4000, `no enemy before the fifth second: one ${entered.time - pressed} ms in`);
    assert.ok(empty - begun < 5100, `an enemy in the fifth second: none ${empty - begun} ms in`);
    assert.equal(entered.count(ENEMIES[0], 0, 0, 640, 336), 0);

    // It reaches the castle 240 frames later and takes 3 of its 100.
    const hit = await game.waitFor(s => barLength(s, SCREEN.hitPointsBar) < 200, 30000, 100, 'the castle hit');
    assert.equal(barLength(hit, SCREEN.hitPointsBar), 194);
  });
});

test('a whole idle game: the castle falls, the darkened result with the record, Z back to the title', {timeout: 300_000}, async () => {
  await withGame(async game => {
    await game.waitFor(framesRun, 10000);
    await startPlay(game);
    const result = await game.waitFor(isResult, 150000, 500, 'the result screen');
    assert.ok(near(result.at(...SCREEN.castle), half(CASTLE)), 'the castle, darkened');
    assert.ok(result.count(WHITE, ...SCREEN.record, 0) > 30, 'the record, in white at full brightness');
    assert.ok(near(result.at(...SCREEN.underTheBars), half(BACK)), 'no bars');
    assert.equal(cursorX(result), undefined, 'no marker');

    // The result screen stays 60 frames whatever is pressed.
    await game.waitForFrames(65, 10000);
    await game.press('KeyZ');
    await game.waitFor(isTitle, 3000, 100, 'the title');
    const again = await startPlay(game);
    assert.equal(barLength(again, SCREEN.hitPointsBar), 200, 'the castle is whole again');
    assert.equal(cursorX(again), 0);

    const stored = await game.page.evaluate(async () => ({
      local: localStorage.length,
      session: sessionStorage.length,
      cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
      caches: (await caches.keys()).length,
    }));
    assert.deepEqual(stored, {local: 0, session: 0, cookie: '', databases: 0, caches: 0}, 'nothing is stored');
  });
});

test('a tab in the background runs no frame, and the game resumes where it stood', {timeout: 120_000}, async () => {
  await withGame(async game => {
    await game.waitFor(framesRun, 10000);
    await startPlay(game);
    await game.waitFor(s => enemyColumns(s).length > 0, 30000);
    // The game's tab goes to the background: hidden behind another tab, or
    // (WebKit's windows) without the keyboard behind another window.
    const other = await browser.newPage();
    try {
      assert.ok(await game.page.evaluate(() => document.visibilityState === 'hidden' || !document.hasFocus()),
                await game.tabState());
      const standing = enemyColumns(await game.shot())[0];
      const frames = await game.frames();
      // A second and a half in the background: time that must pass to show nothing runs.
      await sleep(1500);
      assert.equal(await game.frames(), frames, 'no frame was shown');
      assert.equal(enemyColumns(await game.shot())[0], standing, 'no frame ran');
      await game.page.bringToFront();
      const resumed = await game.waitFor(s => enemyColumns(s).length > 0 && enemyColumns(s)[0] !== standing, 3000,
                                         50, 'the enemy walking again');
      const moved = enemyColumns(resumed)[0] - standing;
      assert.ok(moved > 0 && moved < 2.5 * 40, `resumed where it stood: moved ${moved}`);
    } finally {
      await other.close();
    }
  });
});

test('a second tab of the site is refused while the first plays on', {timeout: 120_000}, async () => {
  await withGame(async (game, site) => {
    await game.waitFor(framesRun, 10000);
    const second = await openGame(browser, site.url);
    try {
      let status = '';
      await waitFor('the second tab refused', async () => /already being played in another tab/.test(
          status = await second.status()), 3000, 50, () => `"${status}"`);
      assert.equal((await second.shot()).count(BLACK, 0, 0, 640, 480, 0), 640 * 480, 'no game in it');
      assert.equal(await second.frames(), 0, 'no frame shown in it');
      // Back in front, the first tab runs frames again before it is played.
      await game.page.bringToFront();
      await game.waitForFrames();
      await startPlay(game);

      // The lock goes with the first tab.
      await game.page.close();
      await second.page.reload({waitUntil: 'load'});
      await second.page.bringToFront();
      const s = await second.waitFor(framesRun, 10000);
      assert.ok(near(s.at(...SCREEN.field), half(BACK)));
      assert.equal(await second.status(), '');
    } finally {
      await second.page.close();
    }
  });
});

test('missing and damaged pictures are not drawn, and the game plays on', {timeout: 120_000}, async () => {
  const good = fixturePictures();
  const damage = {
    missing: () => null,
    truncated: bytes => bytes.subarray(0, bytes.length >> 1),
    'random bytes': () => Buffer.from(Array.from({length: 4000}, (_, i) => (i * 7919) & 0xFF)),
    'header kept, body noise': bytes => Buffer.concat([bytes.subarray(0, 60), Buffer.alloc(4000, 0x5A)]),
    'another kind': () => Buffer.from('GIF89a\x01\x00\x01\x00\x80\x00\x00', 'latin1'),
    'a text file': () => Buffer.from('not a picture\n'.repeat(10)),
    'a picture past the size bound': bytes => Buffer.from(bytes).fill(0x7F, 18, 26),
  };
  for (const [what, spoil] of Object.entries(damage)) {
    const pictures = Object.fromEntries(PICTURES.map(name => [name, spoil(good[name])]));
    await withGame(async game => {
      const s = await game.waitFor(framesRun, 10000);
      assert.equal(s.count(BLACK, 0, 0, 640, 450, 0), 640 * 450, `${what}: nothing drawn but the text`);
      await game.press('KeyZ');
      // The bars are drawn whatever pictures are missing: play has begun.
      const play = await game.waitFor(s => barLength(s, SCREEN.hitPointsBar) === 200, 3000, 100, `${what}: play`);
      assert.ok(framesRun(play), `${what}: frames go on`);
    }, pictures);
  }
});
