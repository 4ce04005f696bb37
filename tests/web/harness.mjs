// The browser's tests' own: the fixture pictures every end-to-end harness
// plays with (tests/fixture/), so that every sprite and its half-brightness
// tint can be told from one pixel, and what the tests read off the canvas.

import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {
  ENGINE, PRESENT_PROBE, SITE, launchBrowser, near, openGame, serveSite as serveAnySite, sleep, waitFor,
} from '../../tools/web/browser.mjs';

export {ENGINE, SITE, launchBrowser, near, openGame, sleep, waitFor};

// The project's one version number.
export const VERSION = /project\(pelmora VERSION ([0-9.]+)/.exec(
    readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8'))[1];

const FIXTURE_FOLDER = new URL('../fixture/', import.meta.url).pathname;
const FIXTURE = JSON.parse(readFileSync(join(FIXTURE_FOLDER, 'fixture.json'), 'utf8'));

export const BACK = FIXTURE.colours.back;
export const CASTLE = FIXTURE.colours.castle;
export const TITLE = FIXTURE.colours.title;
export const CURSOR = FIXTURE.colours.cursor;
export const WEIGHTS = FIXTURE.colours.weights;
export const ENEMIES = FIXTURE.colours.enemies;
export const LABELS = FIXTURE.colours.labels;
export const BLUE = FIXTURE.colours.blue;
export const WHITE = FIXTURE.colours.white;
export const BLACK = FIXTURE.colours.black;
export const PICTURES = FIXTURE.pictures.map(p => p.file);
// Where the tests read the screen: [x, y], or [x0, y0, x1, y1] for a box.
export const SCREEN = FIXTURE.screen;

// What the half tint (128/255) makes of a colour.
export const half = colour => colour.map(c => Math.floor(c * 128 / 255));

// The fixture pictures, name: bytes, drawn once by the one writer of them.
let pictures = null;
export function fixturePictures() {
  if (!pictures) {
    const folder = mkdtempSync(join(tmpdir(), 'pelmora-fixture-'));
    const made = spawnSync('python3', [join(FIXTURE_FOLDER, 'fixture.py'), folder], {encoding: 'utf8'});
    if (made.status !== 0) throw new Error(`the fixture pictures were not drawn: ${made.stderr}`);
    pictures = Object.fromEntries(PICTURES.map(name => [name, readFileSync(join(folder, 'image', name))]));
    rmSync(folder, {recursive: true, force: true});
  }
  return {...pictures};
}

// The frame-rate text stands in the bottom-right corner of every frame.
export const framesRun = s => s.count(WHITE, ...SCREEN.frameRate, 0) > 20;

// What each screen shows of the fixture pictures.
export const isTitle = s => near(s.at(...SCREEN.title), TITLE, 0) && near(s.at(...SCREEN.field), half(BACK));
export const isPlay = s => near(s.at(...SCREEN.field), BACK);
export const isResult = s => near(s.at(...SCREEN.field), half(BACK)) && !near(s.at(...SCREEN.title), TITLE, 0);

// Blue pixels from where the bars begin, along row y: a bar's length.
export function barLength(s, y) {
  let n = 0;
  const from = SCREEN.barsFrom;
  while (from + n < 640 && near(s.at(from + n, y), BLUE, 0)) ++n;
  return n;
}

// The built site with the fixture pictures, or others; in WebKit, which runs
// no script of the tests' before the page's own, with the tests' probe of
// the frames shown put into the page by the server.
export const serveSite = (pictures = fixturePictures(), others = {}, options = {}) => serveAnySite(
    pictures, others, {...options, inject: [...(ENGINE === 'webkit' ? [PRESENT_PROBE] : []), ...(options.inject || [])]});
