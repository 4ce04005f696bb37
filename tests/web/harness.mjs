// The browser's tests' own: pictures in flat, distinct colours, so that
// every sprite and its half-brightness tint can be told from one pixel.

import {deflateSync} from 'node:zlib';

import {SITE, launchBrowser, near, openGame, serveSite as serveAnySite, sleep} from '../../tools/web/browser.mjs';

export {SITE, launchBrowser, near, openGame, sleep};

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

// The frame-rate text stands in the bottom-right corner of every frame.
export const framesRun = s => s.count(WHITE, 560, 460, 640, 477, 0) > 20;

// Blue pixels from column 90 on, along row y: a bar's length.
export function barLength(s, y) {
  let n = 0;
  while (90 + n < 640 && near(s.at(90 + n, y), BLUE, 0)) ++n;
  return n;
}

// The built site with the fixture pictures, or others.
export const serveSite = (pictures = fixturePictures()) => serveAnySite(pictures);
