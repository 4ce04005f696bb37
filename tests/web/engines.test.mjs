// The page around the game in every engine a player uses (PELMORA_ENGINE:
// Chromium, Firefox, WebKit): what each file costs on a cold load, a tab
// that may not play, a key held into a visit, a page that waits for the
// keyboard, a host's strict policy, files missing or damaged, and the
// player's language. game.test.mjs plays the game itself in each.
//
// Where an engine lacks a way to see something, the test says so: WebKit's
// driver runs no script before the page's own (the test server puts one in,
// `inject`) and gives no console events (errors thrown in its pages go
// unseen); puppeteer's Chromium and Firefox always report a page as focused
// while it is shown, so a page without the keyboard is made so by a script
// of the test's, and in WebKit by another window in front.

import assert from 'node:assert/strict';
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {gzipSync} from 'node:zlib';

import {
  ENGINE, PICTURES, SITE, fixturePictures, framesRun, isPlay, isTitle, launchBrowser, openGame, serveSite, sleep,
  waitFor,
} from './harness.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const siteFile = name => readFileSync(join(SITE, name));

async function statusSaying(game, expected, timeout = 5000) {
  let said = '';
  await waitFor(`the page saying ${expected}`, async () => expected.test(said = await game.status()), timeout, 50,
                () => `"${said}"`);
  return said;
}

// A page whose own scripts a script of the test's goes before.
async function openWith(site, fn, options = {}) {
  const page = await browser.newPage();
  if (fn && ENGINE !== 'webkit') await page.evaluateOnNewDocument(fn);
  return openGame(browser, site.url, {...options, page});
}

// What a page fetches of the site (the server's own record), from `from` on.
const fetchedSince = (site, from) => site.requests.slice(from).filter(p => p !== '/pelmora-test-inject.js');

test('a cold load fetches every file once, and a tab that may not play fetches nothing of the game', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const game = await openGame(browser, site.url);
  let second = null;
  try {
    await game.waitFor(s => isTitle(s) && framesRun(s), 15000, 100, 'the title');
    const fetched = fetchedSince(site, 0);
    const twice = fetched.filter((p, i) => fetched.indexOf(p) !== i);
    assert.deepEqual(twice, [], `fetched more than once: ${fetched}`);
    for (const file of ['/', '/web_page.css', '/web_start.js', '/pelmora.js', '/pelmora.wasm', '/font.json',
                        '/font.png', ...PICTURES.map(p => `/image/${p}`)]) {
      assert.ok(fetched.includes(file), `${file} fetched: ${fetched}`);
    }
    const before = site.requests.length;
    second = await openGame(browser, site.url);
    await statusSaying(second, /already being played in another tab/);
    const refused = fetchedSince(site, before);
    for (const file of refused) {
      assert.ok(['/', '/web_page.css', '/web_start.js', '/favicon.png'].includes(file),
                `the refused tab fetched ${file}: ${refused}`);
    }
  } finally {
    if (second) await second.page.close();
    await game.page.close();
    site.close();
  }
});

// What a player waits for on a slow link, from a host that compresses
// nothing, as most static hosts: the site as it ships, pictures and all.
const MOST_BYTES_BEFORE_THE_FIRST_FRAME = 200_000;
const MOST_CODE_GZIPPED = 60_000;

test('a cold load sends at most 200,000 bytes before the first frame, and the code is at most 60 KB gzipped', {timeout: 120_000}, async () => {
  const shipped = Object.fromEntries(readdirSync(join(SITE, 'image')).map(n => [n, siteFile(join('image', n))]));
  const site = await serveSite(shipped);
  const game = await openGame(browser, site.url);
  try {
    // The title's frame rate, in the corner of the first frame.
    await game.waitFor(framesRun, 15000, 100, 'the first frame');
    const sent = site.bytesSent();
    assert.ok(sent <= MOST_BYTES_BEFORE_THE_FIRST_FRAME, `${sent} bytes sent by the first frame`);
  } finally {
    await game.page.close();
    site.close();
  }
  const code = ['pelmora.wasm', 'pelmora.js', 'web_start.js'].reduce(
      (sum, name) => sum + gzipSync(siteFile(name), {level: 9}).length, 0);
  assert.ok(code <= MOST_CODE_GZIPPED, `the code is ${code} bytes gzipped`);
});

test('a key held into a visit is not pressed there: not on load, not when the keyboard comes back', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const game = await openGame(browser, site.url);
  try {
    await game.waitFor(s => isTitle(s) && framesRun(s), 15000, 100, 'the title');
    // Z held through a reload: the new page sees only its repeats.
    await game.page.keyboard.down('KeyZ');
    await game.page.reload();
    await game.waitFor(s => isTitle(s) && framesRun(s), 15000, 100, 'the title after the reload');
    for (let i = 0; i < 10; ++i) {
      await game.page.keyboard.down('KeyZ');  // a repeat: the key is down already
      await game.waitForFrames(2);
    }
    assert.ok(isTitle(await game.shot()), 'a key held through the reload started nothing');
    // Z held while another page had the keyboard, and on when it comes back.
    await game.page.keyboard.up('KeyZ');
    const other = await browser.newPage();
    await game.page.keyboard.down('KeyZ');
    await game.page.bringToFront();
    await game.waitForFrames(3);
    for (let i = 0; i < 10; ++i) {
      await game.page.keyboard.down('KeyZ');
      await game.waitForFrames(2);
    }
    assert.ok(isTitle(await game.shot()), 'a key held while the keyboard was away started nothing');
    await other.close();
    await game.page.keyboard.up('KeyZ');
    await game.press('KeyZ');
    await game.waitFor(isPlay, 3000, 100, 'play, once Z is pressed');
  } finally {
    await game.page.close();
    site.close();
  }
});

test('loaded without the keyboard, the page says over the canvas that a click starts it', {timeout: 120_000}, async () => {
  // Without the keyboard: another window in front (WebKit), or a page told
  // so by the test's script (puppeteer's pages are always focused).
  const unfocused = () => {
    let focused = false;
    Document.prototype.hasFocus = () => focused;
    window.pelmoraTestFocus = () => {
      focused = true;
      window.dispatchEvent(new Event('focus'));
    };
  };
  const site = await serveSite();
  let other = null, game;
  if (ENGINE === 'webkit') {
    const page = await browser.newPage();
    await page.setViewport({width: 500, height: 400});
    other = await browser.newPage();
    game = await openGame(browser, site.url, {viewport: {width: 500, height: 400}, page});
  } else {
    game = await openWith(site, unfocused, {viewport: {width: 500, height: 400}});
  }
  try {
    const notice = await waitFor('the notice over the canvas', () => game.page.evaluate(() => {
      const e = document.getElementById('notice');
      const r = e.getBoundingClientRect();
      return !e.hidden && r.width > 0 ? {text: e.textContent, top: r.top, bottom: r.bottom, left: r.left,
                                         right: r.right, inside: window.innerWidth} : null;
    }), 15000, 100);
    assert.equal(notice.text, 'Click the game to start.');
    assert.ok(notice.top >= 0 && notice.bottom <= 400 && notice.left >= 0 && notice.right <= notice.inside,
              `in sight in a 500 x 400 window: ${JSON.stringify(notice)}`);
    assert.equal(await game.frames(), 0, 'no frame before the keyboard is there');
    if (ENGINE === 'webkit') {
      await game.page.bringToFront();
    } else {
      await game.page.evaluate(() => window.pelmoraTestFocus());
    }
    await game.waitFor(s => isTitle(s) && framesRun(s), 10000, 100, 'the title, once clicked');
    assert.equal(await game.page.evaluate(() => document.getElementById('notice').hidden), true);
  } finally {
    await game.page.close();
    if (other) await other.close();
    site.close();
  }
});

test('under a host\'s strict Content-Security-Policy the page plays; where it forbids WebAssembly it says so', {timeout: 120_000}, async () => {
  const strict = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
  const site = await serveSite(fixturePictures(), {}, {headers: {'Content-Security-Policy': strict}});
  const game = await openGame(browser, site.url);
  try {
    await game.waitFor(s => isTitle(s) && framesRun(s), 15000, 100, 'the title under the strict policy');
    await game.press('KeyZ');
    await game.waitFor(isPlay, 3000, 100, 'play under the strict policy');
  } finally {
    await game.page.close();
    site.close();
  }
  // The words come from the policy's own event, not from the refusal's text.
  const noWasm = await serveSite(fixturePictures(), {}, {headers: {'Content-Security-Policy': "default-src 'self'"}});
  const refused = await openGame(browser, noWasm.url);
  try {
    await statusSaying(refused, /Content-Security-Policy forbids WebAssembly.*'wasm-unsafe-eval'/);
    assert.equal(await refused.frames(), 0);
  } finally {
    await refused.page.close();
    noWasm.close();
  }
});

test('a missing or damaged file is said in words, and no game runs', {timeout: 120_000}, async () => {
  const wasm = siteFile('pelmora.wasm');
  const cases = [
    {what: 'the wasm missing', others: {'pelmora.wasm': null}, says: /pelmora\.wasm could not be loaded \(HTTP 404/},
    {what: 'the wasm cut short', others: {'pelmora.wasm': wasm.subarray(0, wasm.length >> 1)},
     says: /pelmora\.wasm is damaged/},
    {what: 'the wasm not WebAssembly', others: {'pelmora.wasm': Buffer.from('not WebAssembly at all')},
     says: /pelmora\.wasm is damaged \(it is not WebAssembly\)/},
    {what: 'the script missing', others: {'pelmora.js': null}, says: /pelmora\.js could not be loaded \(HTTP 404/},
  ];
  for (const c of cases) {
    const site = await serveSite(fixturePictures(), c.others);
    const game = await openGame(browser, site.url);
    try {
      const said = await statusSaying(game, c.says, 10000);
      assert.match(said, /^Pelmora cannot start: /, c.what);
      assert.equal(await game.frames(), 0, c.what);
    } finally {
      await game.page.close();
      site.close();
    }
  }
});

test('the page\'s words are in the first of the player\'s languages it speaks: Japanese, or English', {timeout: 180_000}, async (t) => {
  if (ENGINE === 'webkit') return t.skip('WebKitGTK takes its language from the system\'s locale, which has no Japanese here');
  // The player's first language is one the page does not speak: the next
  // of theirs chooses.
  const japanese = await launchBrowser([], {language: 'fr,ja'});
  const english = await launchBrowser([], {language: 'fr,en'});
  try {
    for (const [reader, language] of [[japanese, 'ja'], [english, 'en']]) {
      const slow = await serveSite(fixturePictures(), {}, {delay: 300});
      // What the status line says, from the page's first moment.
      const page = await reader.newPage();
      await page.evaluateOnNewDocument(() => {
        window.said = [];
        new MutationObserver(() => window.said.push(document.getElementById('status').textContent))
          .observe(document, {subtree: true, childList: true, characterData: true});
      });
      const loading = await openGame(reader, slow.url, {page});
      let second = null;
      try {
        await loading.waitFor(framesRun, 15000, 100, `${language}: the title`);
        const said = await page.evaluate(() => window.said.filter(text => text !== ''));
        const loadingWords = language === 'ja' ? /読み込み中…$/ : /^Loading/;
        assert.ok(said.length > 0 && said.every(text => loadingWords.test(text)), `${language}: ${said}`);
        if (language === 'ja') {
          for (const text of said) {
            assert.ok(!/[A-Za-z]{3}/.test(text.replace(/image\/\w+\.\w+|pelmora\.\w+/g, '')), text);
          }
        }
        assert.equal(await loading.page.evaluate(() => document.documentElement.lang), language);
        assert.equal(await loading.page.$eval('[data-words="keyX"]', e => e.textContent),
                     language === 'ja' ? '3 倍の速さで動かす' : 'move three times as fast');
        second = await openGame(reader, slow.url);
        await statusSaying(second, language === 'ja' ? /別のタブで遊ばれています/ : /already being played in another tab/);
      } finally {
        if (second) await second.page.close();
        await loading.page.close();
        slow.close();
      }
      const broken = await serveSite(fixturePictures(), {'pelmora.wasm': null});
      const failed = await openGame(reader, broken.url);
      try {
        await statusSaying(failed, language === 'ja' ? /^Pelmora を起動できません: pelmora\.wasm を読み込めませんでした \(HTTP 404/
                                                     : /^Pelmora cannot start: pelmora\.wasm could not be loaded \(HTTP 404/);
      } finally {
        await failed.page.close();
        broken.close();
      }
    }
  } finally {
    await japanese.close();
    await english.close();
  }
});
