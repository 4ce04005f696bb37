// Drives the browser's version of the game for the tests, the benchmark and
// the screenshot: a copy of the built site served on 127.0.0.1, real key
// events, the canvas read back, in each engine a player uses: Debian's
// headless Chromium and Firefox ESR through puppeteer-core (Chromium over
// CDP, Firefox over WebDriver BiDi), and WebKit, the engine under Safari,
// through its WebDriver (webkit.mjs). PELMORA_ENGINE names the engine
// (chromium by default).

import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

import {launchWebKit} from './webkit.mjs';

export const ENGINE = process.env.PELMORA_ENGINE || 'chromium';
export const SITE = resolve(process.env.PELMORA_SITE || new URL('../../build-web/site', import.meta.url).pathname);

export const near = (a, b, tolerance = 1) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// ---- The site -------------------------------------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.bmp': 'image/bmp', '.json': 'application/json', '.txt': 'text/plain',
               '.css': 'text/css', '.ico': 'image/vnd.microsoft.icon'};

// A copy of the built site with the given pictures (name: bytes, or null to
// leave a picture out) and other files put in its place (name: bytes, or null
// to leave it out), served on 127.0.0.1 on a port of its own: each site is an
// origin of its own, with a lock of its own. With `cache`, the browser may
// keep what it fetched; with `delay`, every file waits that many ms before it
// is sent; `types` gives files a Content-Type of their own; the first request
// for each file named in `failFirst` is answered 503 (with `failBody` for a
// body); `headers` go with every answer (a Content-Security-Policy, say);
// with `refuseHead` a HEAD request is answered 501, as some hosts do;
// `inject` puts functions of the tests' own into the page, run before its
// own scripts (an engine that cannot do so itself, WebKit, needs it). Like
// most static hosts it compresses nothing. Every request it answers is
// noted in `requests` (its path).
export async function serveSite(pictures, others = {},
                                {cache = false, delay = 0, types = {}, failFirst = [], failBody = null,
                                 headers = {}, refuseHead = false, inject = []} = {}) {
  if (!existsSync(join(SITE, 'pelmora.wasm'))) throw new Error(`no site at ${SITE}: build it with ./tools/web.sh --build`);
  const folder = mkdtempSync(join(tmpdir(), 'pelmora-site-'));
  cpSync(SITE, folder, {recursive: true});
  rmSync(join(folder, 'image'), {recursive: true, force: true});
  mkdirSync(join(folder, 'image'));
  for (const [name, bytes] of Object.entries(pictures)) {
    if (bytes !== null) writeFileSync(join(folder, 'image', name), bytes);
  }
  for (const [name, bytes] of Object.entries(others)) {
    if (bytes === null) {
      rmSync(join(folder, name), {force: true});
    } else {
      writeFileSync(join(folder, name), bytes);
    }
  }
  if (inject.length > 0) {
    writeFileSync(join(folder, 'pelmora-test-inject.js'), inject.map(fn => `(${fn})();\n`).join(''));
    const page = join(folder, 'index.html');
    writeFileSync(page, readFileSync(page, 'utf8').replace('<head>', '<head>\n<script src="pelmora-test-inject.js"></script>'));
  }
  const requests = [];
  const caching = cache ? {'Cache-Control': 'max-age=3600'} : {'Cache-Control': 'no-store'};
  const send = async (response, status, fields, bytes) => {
    if (delay > 0) await sleep(delay);
    response.writeHead(status, {...headers, ...fields});
    response.end(bytes);
  };
  const toFail = new Set(failFirst);
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    requests.push(name);
    if (refuseHead && request.method === 'HEAD') {
      return send(response, 501, {'Content-Type': 'text/plain'}, Buffer.from("Unsupported method ('HEAD')"));
    }
    if (toFail.delete(name.slice(1))) {
      return send(response, 503, {'Content-Type': 'text/plain'}, failBody || Buffer.from('Service Unavailable'));
    }
    const path = join(folder, name);
    if (!path.startsWith(folder) || !existsSync(path) || path.endsWith('/')) {
      const index = join(path, 'index.html');
      if (path.endsWith('/') && existsSync(index)) {
        return send(response, 200, {'Content-Type': TYPES['.html'], ...caching}, readFileSync(index));
      }
      return send(response, 404, {'Content-Type': 'text/plain'}, Buffer.from('Not Found'));
    }
    const type = types[name.slice(1)] || TYPES[extname(path)] || 'application/octet-stream';
    return send(response, 200, {'Content-Type': type, ...caching}, readFileSync(path));
  });
  // What went on the wire, headers and all, as the server wrote it.
  const sockets = new Set();
  server.on('connection', socket => sockets.add(socket));
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    folder,
    requests,
    bytesSent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0),
    close: () => { server.close(); rmSync(folder, {recursive: true, force: true}); },
  };
}

// ---- The browser -----------------------------------------------------------

// The engine's browser (Debian's Chromium or Firefox ESR, headless, or
// WebKit): `args` adds Chromium's switches of its own; `language` is what
// the browser tells pages the player reads (navigator.languages). Chromium
// is driven over a pipe, Firefox and WebKit by a child process: each ends
// when whoever drives it ends, however that ends.
export async function launchBrowser(args = [], {engine = ENGINE, language = null} = {}) {
  if (engine === 'webkit') return launchWebKit({language: language && {ja: 'ja_JP', en: 'en_US'}[language]});
  if (engine === 'firefox') {
    const profile = mkdtempSync(join(tmpdir(), 'pelmora-firefox-'));
    const browser = await puppeteer.launch({
      browser: 'firefox', executablePath: process.env.PELMORA_FIREFOX || '/usr/bin/firefox-esr', headless: true,
      timeout: 60000, userDataDir: profile,
      extraPrefsFirefox: {'intl.accept_languages': language || 'en-US, en', 'network.proxy.type': 0},
    });
    browser.engine = 'firefox';
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close();
      rmSync(profile, {recursive: true, force: true});
    };
    return browser;
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.PELMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    pipe: true,
    timeout: 60000,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-default-apps', '--mute-audio',
           ...(language ? [`--accept-lang=${language}`] : []), ...args],
  });
  browser.engine = 'chromium';
  return browser;
}

// Notes when each frame is shown, in window.presents: the game shows a frame
// by copying its back canvas onto the page's; a floor page (window.isFloor)
// draws straight onto it. Added to a page before its own scripts run.
export const PRESENT_PROBE = () => {
  window.presents = [];
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  CanvasRenderingContext2D.prototype.drawImage = function(...args) {
    if (this.canvas.id === 'screen' && (args[0] instanceof HTMLCanvasElement || window.isFloor)) {
      window.presents.push(performance.now());
    }
    return draw.apply(this, args);
  };
};

// Polls test() until it gives something true, within timeout ms; fails
// saying what was awaited and, from seen(), what was seen last.
export async function waitFor(what, test, timeout, every = 50, seen = () => '') {
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = await test();
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`${what}: not within ${timeout} ms; last seen: ${await seen()}`);
    await sleep(every);
  }
}

// A page of the game (a new one, or `page`), with helpers to read its canvas
// and press its keys.
export async function openGame(browser, url, {viewport = {width: 800, height: 700}, page = null} = {}) {
  page = page || await browser.newPage();
  await page.setViewport(viewport);
  // WebKit has it from the test server (serveSite's `inject`).
  if (browser.engine !== 'webkit') await page.evaluateOnNewDocument(PRESENT_PROBE);
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url, {waitUntil: 'load'});
  const game = {
    page, errors,
    // The whole canvas, read back: at(x, y) gives [r, g, b]; time is when
    // it was read (Date.now(), the clock the game's own runs on).
    async shot() {
      // Across as base64: an array of numbers would take half a second.
      const [base64, time] = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let binary = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return [btoa(binary), Date.now()];
      });
      const data = Buffer.from(base64, 'base64');
      return {
        data, time,
        at: (x, y) => Array.from(data.subarray((y * 640 + x) * 4, (y * 640 + x) * 4 + 3)),
        count(colour, x0, y0, x1, y1, tolerance = 1) {
          let n = 0;
          for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) n += near(this.at(x, y), colour, tolerance);
          return n;
        },
        columns(colour, y) {
          const found = [];
          for (let x = 0; x < 640; ++x) if (near(this.at(x, y), colour)) found.push(x);
          return found;
        },
      };
    },
    // Held for `frames` frames the page shows: the game counts frames, not
    // milliseconds, and a busy machine runs fewer of them a second. It ends
    // once the game has run frames with the keys up, so that a read-back
    // after it shows where the keys left things: on a busy machine a frame
    // still ran with them down after the call that releases them returned.
    async hold(codes, frames = 6) {
      for (const code of codes) await page.keyboard.down(code);
      try {
        await this.waitForFrames(frames, Math.max(3000, 100 * frames));
      } finally {
        for (const code of [...codes].reverse()) await page.keyboard.up(code);
      }
      await this.waitForFrames(3);
    },
    // How many frames the page has shown.
    frames() { return page.evaluate(() => window.presents.length); },
    // Until the page has shown `count` more frames: it runs frames.
    async waitForFrames(count = 2, timeout = 3000) {
      const from = await this.frames();
      let now = from;
      await waitFor(`${count} frames shown`, async () => (now = await this.frames()) >= from + count, timeout, 20,
                    async () => `${now - from} frames, ${await this.tabState()}`);
    },
    // Whether the game may run there: the tab shown, and holding the focus.
    tabState() {
      return page.evaluate(() => `the tab ${document.visibilityState}, ${document.hasFocus() ? '' : 'not '}focused`);
    },
    // Held until the game has run a few frames with it down, so that no
    // snapshot misses it, however busy the browser is.
    async press(code) {
      await page.keyboard.down(code);
      try {
        await this.waitForFrames(3);
      } finally {
        await page.keyboard.up(code);
      }
    },
    status() { return page.$eval('#status', e => e.textContent); },
    // The first canvas read back that passes test, within timeout ms.
    async waitFor(test, timeout, every = 100, what = test.toString()) {
      let last = null;
      const passes = async () => {
        last = await this.shot();
        return test(last) ? last : null;
      };
      return waitFor(`the canvas showing ${what}`, passes, timeout, every, async () =>
                     (last ? `(300, 5) ${last.at(300, 5)}, (300, 150) ${last.at(300, 150)}` : 'no read-back') +
                     `; ${await this.frames()} frames shown, ${await this.tabState()}, the page saying ` +
                     `"${await this.status()}"`);
    },
  };
  return game;
}

