// Measures the browser's version side by side with a floor page, in one
// run: the size of what a player downloads, navigation to the first frame
// shown (cached, and cold over emulated links, against what each link
// allows for the same bytes), CPU of all the browser's processes per second
// of play, frame intervals and the frame rate the game shows. The floor
// page is a bare canvas that fetches and draws the three pictures the title
// shows, then draws the background each animation frame.
// In Firefox and WebKit it measures what a cold load costs there: the
// requests and bytes, and navigation to the first frame (without network
// emulation, which only Chromium offers).
//   node bench/web_perf.mjs [--seconds 15] [--pairs 3] [--loads 15] [--cold 5]
//   node bench/web_perf.mjs --engines [--cold 5]
//   (after ./tools/web-tests.sh, which installs and builds what it needs)
import {readFileSync, readdirSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {parseArgs} from 'node:util';

import {PRESENT_PROBE, SITE, launchBrowser, serveSite, sleep} from '../tools/web/browser.mjs';

const {values: options} = parseArgs({options: {
  seconds: {type: 'string', default: '15'}, pairs: {type: 'string', default: '3'}, loads: {type: 'string', default: '15'},
  cold: {type: 'string', default: '5'}, engines: {type: 'boolean', default: false},
}});
const seconds = Number(options.seconds), pairs = Number(options.pairs), loads = Number(options.loads);
const coldLoads = Number(options.cold);

function descendants(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch { /* gone meanwhile */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i) all.push(...(children.get(all[i]) || []));
  return all;
}

// CPU time of every thread of the browser and its children, in seconds.
function browserCpu(browser) {
  let total = 0;
  for (const pid of descendants(browser.process().pid)) {
    try {
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        total += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      }
    } catch { /* gone meanwhile */ }
  }
  return total / 1e9;
}

// The frame rate the game shows, read from its corner against the font strike.
async function shownRate(page, strike) {
  const cells = await page.evaluate(() => {
    const c = document.getElementById('screen').getContext('2d');
    return Array.from(c.getImageData(560, 460, 80, 17).data);
  });
  let text = '';
  for (let cell = 0; cell < 10; ++cell) {
    let best = null, bestMatches = -1;
    for (const [character, [left, advance]] of strike.glyphs) {
      if (advance !== 8) continue;
      let matches = 0;
      for (let y = 0; y < strike.height; ++y) {
        for (let x = 0; x < 8; ++x) {
          const lit = cells[(y * 80 + cell * 8 + x) * 4] > 128;
          matches += lit === strike.lit(left + x, y);
        }
      }
      if (matches > bestMatches) [best, bestMatches] = [character, matches];
    }
    text += best;
  }
  const found = /FPS:(\d+\.\d)/.exec(text);
  return found ? Number(found[1]) : null;
}

async function loadStrike(browser, url) {
  const page = await browser.newPage();
  await page.goto(url + 'font.json');
  const metrics = JSON.parse(await page.evaluate(() => document.body.innerText));
  await page.goto(url + 'index.html#no-game');
  const alpha = await page.evaluate(async () => {
    const bitmap = await createImageBitmap(await (await fetch('font.png')).blob());
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const context = c.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return [c.width, Array.from(context.getImageData(0, 0, c.width, c.height).data.filter((_, i) => i % 4 === 3))];
  });
  await page.close();
  return {glyphs: Object.entries(metrics.glyphs), height: metrics.height,
          lit: (x, y) => alpha[1][y * alpha[0] + x] > 128};
}

async function run(browser, url, what, strike) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 700});
  await page.evaluateOnNewDocument(PRESENT_PROBE);
  await page.goto(url + (what === 'floor' ? 'floor.html' : ''), {waitUntil: 'load'});
  await sleep(2000);
  const shown = [];
  if (what === 'game') {
    await page.keyboard.down('KeyZ');
    await sleep(100);
    await page.keyboard.up('KeyZ');
  }
  const t0 = await page.evaluate(() => performance.now());
  const cpu0 = browserCpu(browser), wall0 = Date.now();
  const end = Date.now() + seconds * 1000;
  // Both pages get the same keys and reads, so that what the browser spends
  // on them stands on both sides.
  for (let step = 0; Date.now() < end; ++step) {
    const keys = [step % 12 < 6 ? 'ArrowRight' : 'ArrowLeft', ...(step % 3 === 0 ? ['KeyX'] : [])];
    for (const k of keys) await page.keyboard.down(k);
    await sleep(350);
    for (const k of keys) await page.keyboard.up(k);
    await page.keyboard.down('KeyZ');
    await sleep(80);
    await page.keyboard.up('KeyZ');
    if (step % 4 === 0) {
      const rate = await shownRate(page, strike);
      if (what === 'game') shown.push(rate);
    }
  }
  const cpu = 100 * (browserCpu(browser) - cpu0) / ((Date.now() - wall0) / 1000);
  const presents = (await page.evaluate(() => window.presents)).filter(t => t >= t0);
  await page.close();
  const intervals = presents.slice(1).map((t, i) => t - presents[i]).sort((a, b) => a - b);
  return {
    cpu,
    median: intervals[intervals.length >> 1],
    p99: intervals[Math.floor(0.99 * (intervals.length - 1))],
    max: intervals[intervals.length - 1],
    over33: intervals.filter(i => i > 33).length,
    shown: shown.filter(v => v !== null),
  };
}

// Navigation to the first frame shown, cached, for the game and the floor
// page in turns: each page loaded once to fill the cache, then reloaded
// `loads` times in front; the median of each.
async function firstFrames(browser, url) {
  const pages = {game: await browser.newPage(), floor: await browser.newPage()};
  const times = {game: [], floor: []};
  for (const [what, page] of Object.entries(pages)) {
    await page.evaluateOnNewDocument(PRESENT_PROBE);
    await page.bringToFront();
    await page.goto(what === 'game' ? url : url + 'floor.html', {waitUntil: 'load'});
    await page.waitForFunction(() => window.presents.length > 0);
  }
  for (let i = 0; i < loads; ++i) {
    for (const [what, page] of Object.entries(pages)) {
      await page.bringToFront();
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.presents.length > 0);
      times[what].push(await page.evaluate(() => window.presents[0]));
    }
  }
  for (const page of Object.values(pages)) await page.close();
  return {game: median(times.game), floor: median(times.floor), spread: times};
}

const median = values => [...values].sort((a, b) => a - b)[values.length >> 1];

// The links a player may be on: Chromium's network emulation, bandwidth in
// bytes a second and latency in ms added to every request.
const LINKS = [
  {name: '10 Mbit/s, 40 ms', bytesPerSecond: 10e6 / 8, latency: 40},
  {name: '1.6 Mbit/s, 150 ms', bytesPerSecond: 1.6e6 / 8, latency: 150},
];
// The round trips the page needs before its first frame: the page itself,
// then everything it names at once (the game's code, the font strike and
// the pictures, all preloaded).
const ROUND_TRIPS = 2;

// Cold loads over a link (the cache off, a new tab each): navigation to the
// first frame shown, the bytes on the wire before it (headers and all, from
// the page's own resource timing), and the link's own limit for those bytes:
// their size over the bandwidth, plus the round trips.
async function coldFirstFrames(browser, url, link) {
  const times = [], bytes = [];
  for (let i = 0; i < coldLoads; ++i) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(PRESENT_PROBE);
    await page.setCacheEnabled(false);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: link.latency, downloadThroughput: link.bytesPerSecond,
      uploadThroughput: link.bytesPerSecond,
    });
    await page.bringToFront();
    await page.goto(url, {waitUntil: 'load', timeout: 120000});
    await page.waitForFunction(() => window.presents.length > 0, {timeout: 120000});
    const [first, fetched] = await page.evaluate(() => {
      const at = window.presents[0];
      const sizes = performance.getEntries().filter(e => e.transferSize !== undefined && e.responseEnd <= at);
      return [at, sizes.reduce((sum, e) => sum + e.transferSize, 0)];
    });
    times.push(first);
    bytes.push(fetched);
    await page.close();
  }
  const sent = median(bytes);
  const limit = 1000 * sent / link.bytesPerSecond + ROUND_TRIPS * link.latency;
  return {link: link.name, first: median(times), spread: times, bytes: sent, limit};
}

// The floor page: it fetches the three pictures the title shows, draws them,
// and then draws the background each animation frame, as the game draws its
// field.
const floorPage = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>floor</title><link rel="icon" href="data:,">
<style>body{margin:0;display:flex;justify-content:center}canvas{width:640px;height:480px}</style></head>
<body><canvas id="screen" width="640" height="480"></canvas><script>
window.isFloor = true;
const context = document.getElementById('screen').getContext('2d', {alpha: false});
const picture = name => fetch('image/' + name).then(r => r.blob()).then(b => createImageBitmap(b));
Promise.all(['back.bmp', 'castle.bmp', 'title.bmp'].map(picture)).then(([back, castle, title]) => {
  context.drawImage(back, 0, 0);
  context.drawImage(castle, 540, 0);
  context.drawImage(title, 0, 0);
  const frame = () => { context.drawImage(back, 0, 0); requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
});
</script></body></html>`;

const ours = Object.fromEntries(readdirSync(join(SITE, 'image')).map(n => [n, readFileSync(join(SITE, 'image', n))]));

// A cold load in each engine, from a fresh site that caches nothing: the
// requests, the bytes of the files they asked for, and navigation to the
// first frame shown (the probe's first present, from the page's own clock).
async function engineLoads(engine) {
  const browser = await launchBrowser([], {engine});
  const rows = [];
  try {
    for (let i = 0; i < coldLoads; ++i) {
      const fresh = await serveSite(ours, {}, engine === 'webkit' ? {inject: [PRESENT_PROBE]} : {});
      const page = await browser.newPage();
      try {
        if (engine !== 'webkit') await page.evaluateOnNewDocument(PRESENT_PROBE);
        await page.goto(fresh.url);
        let first = null;
        for (const deadline = Date.now() + 30000; first === null && Date.now() < deadline;) {
          first = await page.evaluate(() => (window.presents.length ? window.presents[0] : null));
          if (first === null) await sleep(20);
        }
        const files = fresh.requests.filter(p => p !== '/pelmora-test-inject.js');
        const bytes = files.reduce((sum, p) => {
          try {
            return sum + readFileSync(join(fresh.folder, p === '/' ? 'index.html' : p.slice(1))).length;
          } catch {
            return sum;
          }
        }, 0);
        rows.push({first, requests: files.length, bytes});
      } finally {
        await page.close();
        fresh.close();
      }
    }
  } finally {
    await browser.close();
  }
  return rows;
}

if (options.engines) {
  console.log('| engine | requests of a cold load | bytes | navigation to the first frame, ms (median; each) |');
  console.log('|---|---|---|---|');
  for (const engine of ['chromium', 'firefox', 'webkit']) {
    const rows = await engineLoads(engine);
    console.log(`| ${engine} | ${median(rows.map(r => r.requests))} | ${median(rows.map(r => r.bytes))} | ` +
                `${median(rows.map(r => r.first)).toFixed(0)}; ${rows.map(r => r.first.toFixed(0)).join(' ')} |`);
  }
  process.exit(0);
}
const site = await serveSite(ours, {'floor.html': floorPage}, {cache: true});
// As a static host that compresses nothing serves it.
const coldSite = await serveSite(ours);
const browser = await launchBrowser();
try {
  const strike = await loadStrike(browser, site.url);
  const results = {game: [], floor: []};
  for (let pair = 0; pair < pairs; ++pair) {
    for (const what of ['game', 'floor']) {
      const r = await run(browser, site.url, what, strike);
      results[what].push(r);
      console.log(`${what} ${pair + 1}: cpu ${r.cpu.toFixed(1)} %, median ${r.median.toFixed(2)} ms, ` +
                  `p99 ${r.p99.toFixed(2)} ms, max ${r.max.toFixed(2)} ms, >33 ms ${r.over33}, shown ${r.shown}`);
    }
  }
  const first = await firstFrames(browser, site.url);
  const cold = [];
  for (const link of LINKS) cold.push(await coldFirstFrames(browser, coldSite.url, link));
  const size = name => {
    const bytes = readFileSync(join(SITE, name));
    return [bytes.length, gzipSync(bytes, {level: 9}).length];
  };
  const [wasm, wasmGz] = size('pelmora.wasm'), [js, jsGz] = size('pelmora.js');
  const row = (label, key, digits) => `| ${label} | ${median(results.game.map(r => r[key])).toFixed(digits)} | ` +
      `${median(results.floor.map(r => r[key])).toFixed(digits)} |`;
  const shown = results.game.flatMap(r => r.shown);
  const cpuGame = median(results.game.map(r => r.cpu)), cpuFloor = median(results.floor.map(r => r.cpu));
  console.log([
    '', `| measure | game | floor page |`, '|---|---|---|',
    `| CPU of the browser's processes, % of one core | ${cpuGame.toFixed(1)} | ${cpuFloor.toFixed(1)} |`,
    `| CPU against the floor | ${(cpuGame / cpuFloor).toFixed(2)} | 1 |`,
    row('frame interval median, ms', 'median', 2), row('frame interval 99th percentile, ms', 'p99', 2),
    row('frame interval maximum, ms', 'max', 2), row('intervals above 33 ms', 'over33', 0),
    `| frame rate the game shows (median; lowest to highest) | ${median(shown)}; ${Math.min(...shown)} to ` +
        `${Math.max(...shown)} | - |`,
    '', `pelmora.wasm ${wasm} bytes (${wasmGz} gzipped), pelmora.js ${js} (${jsGz} gzipped): ` +
        `${wasm + js} bytes, ${wasmGz + jsGz} gzipped.`,
    `Navigation to the first frame shown, cached (median of ${loads} loads each, in turns): game ` +
        `${first.game.toFixed(0)} ms, floor page ${first.floor.toFixed(0)} ms, ` +
        `${(first.game / first.floor).toFixed(2)} times the floor's.`,
    `  game: ${first.spread.game.map(t => t.toFixed(0)).join(' ')}`,
    `  floor: ${first.spread.floor.map(t => t.toFixed(0)).join(' ')}`,
    '', `Cold loads (cache off, median of ${coldLoads} each; limit: the bytes over the bandwidth, plus ` +
        `${ROUND_TRIPS} round trips):`,
    '| link | bytes before the first frame | first frame, ms | the link\'s limit, ms | against the limit |',
    '|---|---|---|---|---|',
    ...cold.map(c => `| ${c.link} | ${c.bytes} | ${c.first.toFixed(0)} | ${c.limit.toFixed(0)} | ` +
                     `${(c.first / c.limit).toFixed(2)} |`),
    ...cold.map(c => `  ${c.link}: ${c.spread.map(t => t.toFixed(0)).join(' ')}`),
  ].join('\n'));
} finally {
  await browser.close();
  site.close();
  coldSite.close();
}
