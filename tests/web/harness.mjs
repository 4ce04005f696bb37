// Plays the browser's version in headless Chromium (Debian's, driven by
// puppeteer-core): a copy of the built site with pictures in flat, distinct
// colours, served on 127.0.0.1; real key events; canvas pixels read back.

import {cpSync, mkdtempSync, rmSync, writeFileSync, mkdirSync, readFileSync, existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {extname, join, resolve} from 'node:path';
import {deflateSync} from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const SITE = resolve(process.env.PELMORA_SITE || new URL('../../build-web/site', import.meta.url).pathname);

// Fixture colours, and what the half tint (128/255) makes of them.
export const BACK = [200, 120, 40];
export const CASTLE = [60, 200, 200];
export const TITLE = [250, 250, 60];
export const CURSOR = [255, 0, 255];
export const WEIGHTS = [[0, 250, 0], [0, 200, 0], [0, 150, 0]];
export const ENEMIES = [[250, 0, 0], [200, 0, 0], [150, 0, 0]];
export const LABELS = [[180, 180, 180], [140, 140, 140]];
export const BLUE = [0, 0, 255];
export const WHITE = [255, 255, 255];
export const BLACK = [0, 0, 0];
export const PICTURES = ['back.bmp', 'castle.bmp', 'title.bmp', 'cursor.png', 'weapon.png', 'enemy.png', 'gauge.png'];

export const half = colour => colour.map(c => Math.floor(c * 128 / 255));
export const near = (a, b, tolerance = 1) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// ---- Pictures -------------------------------------------------------------

export function bmp(w, h, pixel) {
  const rowSize = (w * 3 + 3) & ~3;
  const data = Buffer.alloc(rowSize * h);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) {
      const [r, g, b] = pixel(x, y);
      data.set([b, g, r], (h - 1 - y) * rowSize + x * 3);
    }
  }
  const header = Buffer.alloc(54);
  header.write('BM', 0, 'latin1');
  header.writeUInt32LE(54 + data.length, 2);
  header.writeUInt32LE(54, 10);
  header.writeUInt32LE(40, 14);
  header.writeInt32LE(w, 18);
  header.writeInt32LE(h, 22);
  header.writeUInt16LE(1, 26);
  header.writeUInt16LE(24, 28);
  header.writeUInt32LE(data.length, 34);
  return Buffer.concat([header, data]);
}

// Node 18's zlib has no crc32 of its own.
const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// An RGBA PNG, every pixel with full alpha.
export function png(w, h, pixel) {
  const raw = Buffer.alloc((w * 4 + 1) * h);
  for (let y = 0; y < h; ++y) {
    for (let x = 0; x < w; ++x) raw.set([...pixel(x, y), 255], y * (w * 4 + 1) + 1 + x * 4);
  }
  const chunk = (type, body) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(body.length);
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), body]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(typed));
    return Buffer.concat([length, typed, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', ihdr),
                        chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

export function fixturePictures() {
  const flat = c => () => c;
  return {
    'back.bmp': bmp(640, 480, flat(BACK)),
    'castle.bmp': bmp(100, 400, flat(CASTLE)),
    'title.bmp': bmp(640, 480, (x, y) => (x >= 220 && x < 420 && y >= 120 && y < 200 ? TITLE : BLACK)),
    'cursor.png': png(16, 16, flat(CURSOR)),
    'weapon.png': png(192, 32, x => WEIGHTS[Math.floor(x / 64)]),
    'enemy.png': png(192, 64, x => ENEMIES[Math.floor(x / 64)]),
    'gauge.png': png(160, 24, x => LABELS[Math.floor(x / 80)]),
  };
}

// ---- The site -------------------------------------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.png': 'image/png', '.bmp': 'image/bmp', '.json': 'application/json', '.txt': 'text/plain'};

// A copy of the built site with the given pictures (name: bytes, or null to
// leave a picture out), served on 127.0.0.1 on a port of its own: each site
// is an origin of its own, with a lock of its own.
export async function serveSite(pictures = fixturePictures()) {
  if (!existsSync(join(SITE, 'pelmora.wasm'))) throw new Error(`no site at ${SITE}: build it with ./tools/web.sh --build`);
  const folder = mkdtempSync(join(tmpdir(), 'pelmora-site-'));
  cpSync(SITE, folder, {recursive: true});
  rmSync(join(folder, 'image'), {recursive: true, force: true});
  mkdirSync(join(folder, 'image'));
  for (const [name, bytes] of Object.entries(pictures)) {
    if (bytes !== null) writeFileSync(join(folder, 'image', name), bytes);
  }
  const server = createServer((request, response) => {
    const path = join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!path.startsWith(folder) || !existsSync(path) || path.endsWith('/')) {
      const index = join(path, 'index.html');
      if (path.endsWith('/') && existsSync(index)) {
        response.writeHead(200, {'Content-Type': TYPES['.html']});
        return response.end(readFileSync(index));
      }
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, {'Content-Type': TYPES[extname(path)] || 'application/octet-stream'});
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
        barLength(y) {
          let n = 0;
          while (90 + n < 640 && near(this.at(90 + n, y), BLUE, 0)) ++n;
          return n;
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

// The frame-rate text stands in the bottom-right corner of every frame.
export const framesRun = s => s.count(WHITE, 560, 460, 640, 477, 0) > 20;
