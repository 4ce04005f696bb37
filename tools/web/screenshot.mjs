// Takes the pictures of the browser's version that the README and the docs
// show: the page with the game's own pictures, a game under way (web.png);
// and the page in each language it speaks, as wide as the game
// (web-en.png, web-ja.png: its words while it waits for the keyboard, and
// its keys' help, at 640 pixels wide).
//   node tools/web/screenshot.mjs     (after ./tools/web-tests.sh)
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {SITE, launchBrowser, openGame, serveSite} from './browser.mjs';

const screens = name => new URL(`../../docs/screens/${name}`, import.meta.url).pathname;
const ours = Object.fromEntries(readdirSync(join(SITE, 'image')).map(n => [n, readFileSync(join(SITE, 'image', n))]));
const site = await serveSite(ours);
const browser = await launchBrowser();
try {
  const game = await openGame(browser, site.url);
  await game.page.setViewport({width: 760, height: 640});
  await game.waitForFrames(60, 10000);  // the title running
  await game.press('KeyZ');
  for (let step = 0; step < 12; ++step) {
    await game.hold(['ArrowRight'], 27);
    await game.press('KeyZ');
    await game.waitForFrames(21);
  }
  await game.page.screenshot({path: screens('web.png')});
  await game.page.close();

  // Each language, in a window as wide as the canvas, loaded without the
  // keyboard (puppeteer's pages are always focused: the page is told so).
  for (const language of ['en', 'ja']) {
    const reader = await launchBrowser([], {language});
    try {
      const page = await reader.newPage();
      await page.evaluateOnNewDocument(() => { Document.prototype.hasFocus = () => false; });
      const waiting = await openGame(reader, site.url, {page, viewport: {width: 640, height: 680}});
      await page.waitForFunction(() => !document.getElementById('notice').hidden, {timeout: 10000});
      await page.screenshot({path: screens(`web-${language}.png`), fullPage: true});
    } finally {
      await reader.close();
    }
  }
} finally {
  await browser.close();
  site.close();
}
