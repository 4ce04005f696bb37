// The page around the game in Chromium, when the world is not kind: every
// way it can fail to start said in the page (engines.test.mjs has what is
// tested in every engine: a host's strict Content-Security-Policy, the
// commonest missing files), the notice of what it waits for, a font that fails to come at first, a
// window smaller than the canvas, one tab at a time however tabs start and
// on any host, and memory running out, in the game or in the loading of its
// pictures.

import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {
  BACK, CASTLE, PICTURES, SCREEN, SITE, TITLE, WHITE, barLength, fixturePictures, framesRun, half, isPlay, isTitle,
  launchBrowser, near, openGame, serveSite, sleep, waitFor,
} from './harness.mjs';

// A host name that is not localhost: the page there is not a secure context.
const PLAIN_HOST = 'pelmora.test';

let browser;
before(async () => { browser = await launchBrowser([`--host-resolver-rules=MAP ${PLAIN_HOST} 127.0.0.1`]); });
after(async () => { await browser.close(); });

const siteFile = name => readFileSync(join(SITE, name));
const noise = length => Buffer.from(Array.from({length}, (_, i) => (i * 7919 + 13) & 0xFF));

// Until the page's status says what `expected` matches; what it said.
async function statusSaying(game, expected, timeout = 5000) {
  let said = '';
  await waitFor(`the page saying ${expected}`, async () => expected.test(said = await game.status()), timeout, 50,
                () => `"${said}"`);
  return said;
}

test('every start that fails says why in the page, and runs no game', {timeout: 120_000}, async () => {
  const wasm = siteFile('pelmora.wasm'), js = siteFile('pelmora.js');
  const cases = [
    {what: 'the wasm cut short', others: {'pelmora.wasm': wasm.subarray(0, wasm.length >> 1)},
     says: /pelmora\.wasm is damaged/},
    {what: 'the wasm random', others: {'pelmora.wasm': noise(4000)}, says: /pelmora\.wasm is damaged \(it is not WebAssembly\)/},
    {what: 'an HTML error page for the wasm', others: {'pelmora.wasm': Buffer.from('<!DOCTYPE html><p>Not found')},
     types: {'pelmora.wasm': 'text/html'}, says: /pelmora\.wasm is damaged \(it is not WebAssembly; the server sent a web page\)/},
    {what: 'the script missing on a host that refuses HEAD', others: {'pelmora.js': null}, refuseHead: true,
     says: /pelmora\.js could not be loaded \(HTTP 404/},
    {what: 'the script cut short', others: {'pelmora.js': js.subarray(0, js.length >> 1)},
     says: /pelmora\.js is damaged/, scriptError: true},
    {what: 'the script random', others: {'pelmora.js': noise(4000)}, says: /pelmora\.js is damaged/,
     scriptError: true},
    {what: 'no canvas in the page', others: {'index.html': siteFile('index.html').toString().replace(
      '<canvas id="screen"', '<canvas id="elsewhere"')}, says: /no canvas to draw the game on/},
    {what: 'no 2D context', refuse2d: true, says: /no 2D canvas to draw the game on/},
  ];
  for (const c of cases) {
    const site = await serveSite(fixturePictures(), c.others || {}, {types: c.types || {}, refuseHead: c.refuseHead});
    const page = await browser.newPage();
    try {
      const errors = [];
      page.on('pageerror', e => errors.push(e.message));
      if (c.refuse2d) {
        await page.evaluateOnNewDocument(() => {
          const get = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
            return kind === '2d' ? null : get.call(this, kind, ...rest);
          };
        });
      }
      await page.goto(site.url, {waitUntil: 'load'});
      const game = {status: () => page.$eval('#status', e => e.textContent)};
      const said = await statusSaying(game, c.says);
      assert.match(said, /^Pelmora cannot start: /, c.what);
      if (!c.scriptError) assert.deepEqual(errors, [], `${c.what}: nothing thrown in the page`);
    } finally {
      await page.close();
      site.close();
    }
  }
});

test('a browser without WebAssembly, and the page opened from a file, say so', {timeout: 120_000}, async () => {
  const site = await serveSite(fixturePictures());
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto(site.url, {waitUntil: 'load'});
    assert.match(await page.$eval('#status', e => e.textContent), /does not run WebAssembly/);
    await page.close();

    const file = await browser.newPage();
    await file.goto(`file://${site.folder}/index.html`, {waitUntil: 'load'});
    assert.match(await file.$eval('#status', e => e.textContent),
                 /must be served by a web server.*python3 -m http\.server 8000.*http:\/\/localhost:8000\//);
    await file.close();
  } finally {
    site.close();
  }
});

test('on a slow server the page says what it waits for until the first frame shows', {timeout: 120_000}, async () => {
  const site = await serveSite(fixturePictures(), {}, {delay: 150});
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      // What the page says at each change once its words are in (the page
      // itself holds none: its start puts them in, in the player's
      // language), and whether a frame had been shown.
      window.said = [];
      new MutationObserver(() => {
        if (!document.body || !document.body.classList.contains('spoken')) return;
        window.said.push([document.getElementById('status').textContent, window.presents.length > 0]);
      }).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
    });
    const game = await openGame(browser, site.url, {page});
    await game.waitFor(s => isTitle(s) && framesRun(s), 15000, 100, 'the title');
    const said = await page.evaluate(() => window.said);
    const before = said.filter(([, shown]) => !shown).map(([text]) => text);
    assert.ok(before.length > 0 && before.every(text => text !== ''), `never silent before the first frame: ${before}`);
    for (const name of PICTURES) assert.ok(before.includes(`Loading image/${name}…`), `${name}: ${before}`);
    assert.ok(before.includes('Loading the game…') && before.includes('Loading the font…'), `${before}`);
    assert.equal(await game.status(), '', 'nothing to say once the game shows');
  } finally {
    await page.close();
    site.close();
  }
});

test('a font strike that fails to come the first time is asked for again, and the texts show', {timeout: 120_000}, async () => {
  // An answer that is not the file is a failure whatever its body, one that
  // reads as a strike of the right kind too.
  const readable = {'font.json': Buffer.from('{"height": 16, "glyphs": {}}'), 'font.png': fixturePictures()['cursor.png']};
  for (const file of ['font.json', 'font.png']) {
    for (const body of [null, readable[file]]) {
      const site = await serveSite(fixturePictures(), {}, {failFirst: [file], failBody: body});
      const game = await openGame(browser, site.url);
      try {
        await game.waitFor(s => isTitle(s) && framesRun(s), 5000, 100,
                           `the title and its frame rate (${file} failed${body ? ' with a body' : ''})`);
      } finally {
        await game.page.close();
        site.close();
      }
    }
  }
});

test('once the game runs, an error of its script is not taken for a damaged file', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const game = await openGame(browser, site.url);
  try {
    await game.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the title');
    await game.page.evaluate(() => window.dispatchEvent(new ErrorEvent('error', {
      message: 'Uncaught TypeError: something of the game', filename: new URL('pelmora.js', location.href).href,
    })));
    await game.waitForFrames(10);
    assert.equal(await game.status(), '', 'the page says nothing');
  } finally {
    await game.page.close();
    site.close();
  }
});

test('in a window smaller than the canvas every pixel can be reached, and the keys scroll nothing', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const game = await openGame(browser, site.url, {viewport: {width: 500, height: 400}});
  try {
    await game.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the title');
    const place = () => game.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
              scrollX: window.scrollX, scrollY: window.scrollY};
    });
    const start = await place();
    assert.deepEqual([start.width, start.height], [640, 480], 'one CSS pixel a game pixel');
    assert.ok(start.left >= 0 && start.top >= 0, `the top-left corner in view: ${JSON.stringify(start)}`);
    await game.page.evaluate(() => window.scrollTo(100000, 100000));
    const end = await place();
    assert.ok(end.right <= 500 && end.bottom <= 400, `the bottom-right corner in view: ${JSON.stringify(end)}`);

    await game.page.evaluate(() => window.scrollTo(0, 0));
    await game.page.focus('#screen');
    await game.hold(['ArrowRight'], 18);
    await game.hold(['ArrowLeft'], 18);
    await game.hold(['KeyX'], 6);
    await game.press('KeyZ');
    await game.waitFor(isPlay, 3000, 100, 'play');
    const after = await place();
    assert.deepEqual([after.scrollX, after.scrollY], [0, 0], 'the game keys did not scroll the page');
  } finally {
    await game.page.close();
    site.close();
  }
});

test('one tab at a time on a plain-http host too, where the page has no Web Locks', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const url = site.url.replace('127.0.0.1', PLAIN_HOST);
  const first = await openGame(browser, url);
  let second = null;
  try {
    assert.deepEqual(await first.page.evaluate(() => [window.isSecureContext, 'locks' in navigator]), [false, false]);
    await first.waitFor(framesRun, 5000, 100, 'the first tab playing');
    second = await openGame(browser, url);
    await statusSaying(second, /already being played in another tab/);
    assert.equal(await second.frames(), 0, 'no game in the second tab');
    // Back in front, the first tab plays on.
    await first.page.bringToFront();
    await first.waitForFrames();

    await first.page.close();
    await second.page.reload({waitUntil: 'load'});
    await second.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the second tab playing');
    assert.equal(await second.status(), '');
  } finally {
    if (!first.page.isClosed()) await first.page.close();
    if (second) await second.page.close();
    site.close();
  }
});

// Where a tab stands: refused, playing (past the lock: it loads the font
// and the pictures, or shows frames), or neither yet.
const REFUSED = /already being played in another tab/;
async function standing(game) {
  const said = await game.status();
  if (REFUSED.test(said)) return 'refused';
  if (/cannot start|has stopped/.test(said)) throw new Error(`a tab failed: "${said}"`);
  return said === 'Loading…' || said === 'Loading the game…' ? null : 'plays';
}

// A tab's number in the asking, fixed: the lock draws it first of the
// page's random numbers; and the moment the tab first asks.
const numbered = number => `(() => {
  const random = Math.random;
  let drawn = false;
  Math.random = () => (drawn ? random() : (drawn = true, ${number}));
  const post = BroadcastChannel.prototype.postMessage;
  BroadcastChannel.prototype.postMessage = function(message) {
    if (message && typeof message.asking === 'number' && !window.askedAt) {
      window.askedAt = performance.timeOrigin + performance.now();
    }
    return post.call(this, message);
  };
})()`;

test('two tabs of a plain-http host end with one playing, however close together they start', {timeout: 240_000}, async () => {
  const site = await serveSite();
  const url = site.url.replace('127.0.0.1', PLAIN_HOST);
  const opened = async number => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(numbered(number));
    return openGame(browser, url, {page});
  };
  try {
    // Together, and the second starting before, during and after the first
    // one's wait for answers (ASK_MS, 250 ms, once its page has loaded).
    // The second has the lower number: started together, it plays, and once
    // the first plays, the first does.
    for (const apart of [0, 0, 0, 0, 0, 40, 80, 120, 160, 200, 240, 280, 330, 400, 500]) {
      const opening = [opened(0.75)];
      await sleep(apart);
      opening.push(opened(0.25));
      const tabs = await Promise.all(opening);
      try {
        // Both may begin where the machine is too busy to answer in time;
        // one then gives way.
        let states = [];
        await waitFor(`one tab playing, the other refused (${apart} ms apart)`, async () => {
          states = await Promise.all(tabs.map(standing));
          return states.includes('plays') && states.includes('refused');
        }, 10000, 50, () => `${states}`);
        // Asked within each other's wait (well within: a tab that hears
        // nothing for 250 ms begins), the lower number plays.
        const asked = await Promise.all(tabs.map(tab => tab.page.evaluate(() => window.askedAt)));
        if (Math.abs(asked[1] - asked[0]) < 150) {
          assert.deepEqual(states, ['refused', 'plays'], `asked ${asked[1] - asked[0]} ms apart: the lower number plays`);
        }
        const refused = tabs[states.indexOf('refused')];
        const framesRefused = await refused.frames();
        // And it stays so: the one refused does not start later.
        await sleep(600);
        assert.deepEqual(await Promise.all(tabs.map(standing)), states, `${apart} ms apart, later`);
        const player = tabs[states.indexOf('plays')];
        await player.page.bringToFront();
        await player.waitFor(framesRun, 5000, 100, `${apart} ms apart: the tab that plays`);
        assert.equal(await refused.frames(), framesRefused, `${apart} ms apart: no frame in the tab refused`);
      } finally {
        for (const tab of tabs) await tab.page.close();
      }
    }
  } finally {
    site.close();
  }
});

test('a tab that began before a slow answer came gives way to the tab that plays', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const url = site.url.replace('127.0.0.1', PLAIN_HOST);
  // Once the first tab plays, what it says reaches the others a second
  // late: longer than a starting tab waits for answers.
  const slow = await browser.newPage();
  await slow.evaluateOnNewDocument(() => {
    const post = BroadcastChannel.prototype.postMessage;
    BroadcastChannel.prototype.postMessage = function(message) {
      if (message && message.playing) {
        setTimeout(() => post.call(this, message), 1000);
      } else {
        post.call(this, message);
      }
    };
  });
  const first = await openGame(browser, url, {page: slow});
  let second = null;
  try {
    await first.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the first tab playing');
    const late = await browser.newPage();
    // What the second tab's page says, from its first moment.
    await late.evaluateOnNewDocument(() => {
      window.said = [];
      new MutationObserver(() => window.said.push(document.getElementById('status').textContent))
        .observe(document, {subtree: true, childList: true, characterData: true});
    });
    second = await openGame(browser, url, {page: late});
    // Heard from no one in time, it begins; then the answer comes.
    await statusSaying(second, REFUSED);
    const said = await late.evaluate(() => window.said);
    const gaveWay = said.findIndex(text => REFUSED.test(text));
    assert.ok(said.slice(0, gaveWay).includes('Loading the game…'), `it began before it gave way: ${said}`);
    const frames = await second.frames();
    await sleep(600);
    assert.equal(await second.frames(), frames, 'no frame once it gave way');
    assert.match(await second.status(), REFUSED);
    await first.page.bringToFront();
    await first.waitForFrames();
    assert.deepEqual([first.errors, second.errors], [[], []]);
  } finally {
    await first.page.close();
    if (second) await second.page.close();
    site.close();
  }
});

test('where the browser refuses the lock request, the tabs ask each other', {timeout: 120_000}, async () => {
  const site = await serveSite();
  const refusing = async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      navigator.locks.request = () => Promise.reject(new DOMException('The request was denied.', 'SecurityError'));
    });
    return openGame(browser, site.url, {page});
  };
  const first = await refusing();
  let second = null;
  try {
    assert.ok(await first.page.evaluate(() => window.isSecureContext && 'locks' in navigator));
    await first.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the first tab playing');
    second = await refusing();
    await statusSaying(second, REFUSED);
    assert.deepEqual(first.errors, []);
  } finally {
    await first.page.close();
    if (second) await second.page.close();
    site.close();
  }
});

test('a game that has ended gives up its lock, on any host', {timeout: 120_000}, async () => {
  const failing = join(SITE, '..', 'failing-allocation');
  const site = await serveSite(fixturePictures(), {
    'pelmora.js': readFileSync(join(failing, 'pelmora.js')), 'pelmora.wasm': readFileSync(join(failing, 'pelmora.wasm')),
  });
  try {
    for (const url of [site.url, site.url.replace('127.0.0.1', PLAIN_HOST)]) {
      // The marker cannot be made as play begins: the error box, then the end.
      const ended = await openGame(browser, `${url}?fail-allocation=object:1`);
      let next = null;
      try {
        await ended.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the title');
        await ended.page.keyboard.down('KeyZ');
        await waitFor('the error box', () => ended.page.$('#message-box[open]'), 5000);
        await ended.page.keyboard.up('KeyZ');
        await ended.page.click('#message-box button');
        await statusSaying(ended, /The game has ended/);
        // Its tab stays open; another plays.
        next = await openGame(browser, `${url}?fail-allocation=object:1000`);
        await next.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, `${url}: a tab after the game ended`);
      } finally {
        await ended.page.close();
        if (next) await next.page.close();
      }
    }
  } finally {
    site.close();
  }
});

test('an allocation that fails while the pictures load leaves that picture out, and the game plays on', {timeout: 240_000}, async () => {
  const failing = join(SITE, '..', 'failing-allocation');
  const site = await serveSite(fixturePictures(), {
    'pelmora.js': readFileSync(join(failing, 'pelmora.js')), 'pelmora.wasm': readFileSync(join(failing, 'pelmora.wasm')),
  });
  // What the title shows of each of its pictures.
  const shown = {
    'back.bmp': s => near(s.at(...SCREEN.field), half(BACK)),
    'castle.bmp': s => near(s.at(...SCREEN.castle), half(CASTLE)),
    'title.bmp': s => near(s.at(...SCREEN.title), TITLE),
  };
  const leftOut = new Set();
  try {
    // The n-th allocation of the platform fails, and only that one, from the
    // first on until one falls after every picture is loaded.
    for (let n = 1; ; ++n) {
      assert.ok(n <= 80, 'the pictures load within 80 allocations');
      const game = await openGame(browser, `${site.url}?fail-allocation=once:${n}`);
      try {
        const s = await game.waitFor(framesRun, 5000, 100, `allocation ${n}: the title's frames`);
        const missing = Object.keys(shown).filter(name => !shown[name](s));
        assert.ok(missing.length <= 1, `allocation ${n}: at most the one picture left out: ${missing}`);
        assert.deepEqual(game.errors, [], `allocation ${n}: nothing thrown in the page`);
        assert.equal(await game.status(), '', `allocation ${n}`);
        await game.press('KeyZ');
        await game.waitFor(s => barLength(s, SCREEN.hitPointsBar) === 200, 3000, 100, `allocation ${n}: play`);
        missing.forEach(name => leftOut.add(name));
        if (missing.length === 0 && leftOut.size === Object.keys(shown).length) break;
      } finally {
        await game.page.close();
      }
    }
  } finally {
    site.close();
  }
});

test('memory running out ends in the game\'s error box, drawn in its own font, and the game ends', {timeout: 120_000}, async () => {
  const failing = join(SITE, '..', 'failing-allocation');
  const site = await serveSite(fixturePictures(), {
    'pelmora.js': readFileSync(join(failing, 'pelmora.js')), 'pelmora.wasm': readFileSync(join(failing, 'pelmora.wasm')),
  });
  const strike = JSON.parse(siteFile('font.json').toString());
  try {
    // A game object (the marker, made as play begins), and a list entry (the
    // first weight dropped).
    for (const [which, presses] of [['object:1', 1], ['entry:1', 2]]) {
      const game = await openGame(browser, `${site.url}?fail-allocation=${which}`);
      try {
        await game.waitFor(s => isTitle(s) && framesRun(s), 5000, 100, 'the title');
        // Z starts a game; for the list entry, Z again drops a weight. The box
        // comes in the next frame, and no frame runs while it shows.
        if (presses > 1) {
          await game.press('KeyZ');
          await game.waitFor(isPlay, 3000, 100, 'play');
        }
        await game.page.keyboard.down('KeyZ');
        await waitFor(`${which}: the error box`, () => game.page.$('#message-box[open]'), 5000);
        await game.page.keyboard.up('KeyZ');
        const box = await game.page.evaluate(() => {
          const box = document.getElementById('message-box');
          const drawn = canvas => {
            const cells = [];
            const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            for (let x = 0; x < canvas.width; x += 16) {
              let lit = 0;
              for (let y = 0; y < canvas.height; ++y) {
                for (let dx = 0; dx < 16; ++dx) lit += pixels[(y * canvas.width + x + dx) * 4 + 3] > 0;
              }
              cells.push(lit);
            }
            return {label: canvas.getAttribute('aria-label'), width: canvas.width, cells};
          };
          return {caption: drawn(box.querySelector('.caption')), text: drawn(box.querySelector('.text')),
                  words: box.textContent.trim()};
        });
        assert.equal(box.caption.label, 'エラー', which);
        assert.equal(box.text.label, '何らかのエラー', which);
        const width = words => [...words].reduce((w, c) => w + strike.glyphs[c][1], 0);
        assert.equal(box.caption.width, width('エラー'), `${which}: the caption drawn with the strike`);
        assert.equal(box.text.width, width('何らかのエラー'), `${which}: the text drawn with the strike`);
        for (const part of [box.caption, box.text]) {
          assert.ok(part.cells.every(lit => lit > 4), `${which}: every character of ${part.label} drawn: ${part.cells}`);
        }
        assert.equal(box.words, 'OK', `${which}: no Japanese left to the browser's fonts`);
        assert.ok(await game.page.evaluate(() => document.getElementById('message-box').open), 'the game waits');

        await game.page.click('#message-box button');
        await statusSaying(game, /The game has ended/);
        const frames = await game.frames();
        await game.page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
        assert.equal(await game.frames(), frames, `${which}: no frame after the box`);
        assert.deepEqual(game.errors, [], `${which}: nothing thrown, nothing aborted`);
      } finally {
        await game.page.close();
      }
    }
  } finally {
    site.close();
  }
});
