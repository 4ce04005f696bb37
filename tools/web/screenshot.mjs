// Takes the picture of the browser's version that the README shows: the
// page with the game's own pictures, a game under way.
//   node tools/web/screenshot.mjs     (after ./tools/web-tests.sh)
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';

import {SITE, launchBrowser, openGame, serveSite} from './browser.mjs';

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
  await game.page.screenshot({path: new URL('../../docs/screens/web.png', import.meta.url).pathname});
} finally {
  await browser.close();
  site.close();
}
