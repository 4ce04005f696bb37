// Drives the browser's version of the game for the tests, the benchmark and
// the screenshot: a copy of the built site served on 127.0.0.1, Debian's
// headless Chromium through puppeteer-core, real key events, the canvas
// read back.

import {cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

export const SITE = resolve(process.env.PELMORA_SITE || new URL('../../build-web/site', import.meta.url).pathname);

export const near = (a, b, tolerance = 1) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// ---- The site -------------------------------------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.bmp': 'image/bmp', '.json': 'application/json', '.txt': 'text/plain'};

// A copy of the built site with the given pictures (name: bytes, or null to
// leave a picture out) and any other files, served on 127.0.0.1 on a port of
// its own: each site is an origin of its own, with a lock of its own. With
// `cache`, the browser may keep what it fetched.
export async function serveSite(pictures, others = {}, {cache = false} = {}) {
  if (!existsSync(join(SITE, 'pelmora.wasm'))) throw new Error(`no site at ${SITE}: build it with ./tools/web.sh --build`);
  const folder = mkdtempSync(join(tmpdir(), 'pelmora-site-'));
  cpSync(SITE, folder, {recursive: true});
  rmSync(join(folder, 'image'), {recursive: true, force: true});
  mkdirSync(join(folder, 'image'));
  for (const [name, bytes] of Object.entries(pictures)) {
    if (bytes !== null) writeFileSync(join(folder, 'image', name), bytes);
  }
  for (const [name, bytes] of Object.entries(others)) writeFileSync(join(folder, name), bytes);
  const caching = cache ? {'Cache-Control': 'max-age=3600'} : {'Cache-Control': 'no-store'};
  const server = createServer((request, response) => {
    const path = join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(folder) || !existsSync(path) || path.endsWith('/')) {
      const index = join(path, 'index.html');
      if (path.endsWith('/') && existsSync(index)) {
        response.writeHead(200, {'Content-Type': TYPES['.html'], ...caching});
        return response.end(readFileSync(index));
      }
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(path)] || 'application/octet-stream', ...caching});
    response.end(readFileSync(path));
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    folder,
    close: () => { server.close(); rmSync(folder, {recursive: true, force: true}); },
  };
}

// ---- The browser -----------------------------------------------------------

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.PELMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run', '--disable-default-apps', '--mute-audio'],
  });
}

// A page of the game, with helpers to read its canvas and press its keys.
export async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 700});
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  await page.goto(url, {waitUntil: 'load'});
  const game = {
    page, errors,
    // The whole canvas, read back: at(x, y) gives [r, g, b].
    async shot() {
      // Across as base64: an array of numbers would take half a second.
      const data = Buffer.from(await page.evaluate(() => {
        const c = document.getElementById('screen');
        const bytes = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let binary = '';
        for (let i = 0; i < bytes.length; i += 0x8000) {
          binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(binary);
      }), 'base64');
      return {
        data,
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
    async hold(codes, ms = 100) {
      for (const code of codes) await page.keyboard.down(code);
      await sleep(ms);
      for (const code of [...codes].reverse()) await page.keyboard.up(code);
    },
    press(code) { return this.hold([code], 100); },
    status() { return page.$eval('#status', e => e.textContent); },
    async waitFor(test, timeout, every = 250) {
      const deadline = Date.now() + timeout;
      while (Date.now() < deadline) {
        const s = await this.shot();
        if (test(s)) return s;
        await sleep(every);
      }
      throw new Error(`the canvas never showed ${test.toString()} within ${timeout} ms`);
    },
  };
  return game;
}

