// WebKit, the engine under Safari, driven for the browser's tests: WebKitGTK's
// MiniBrowser under its WebDriver (WebKitWebDriver), spoken to by
// selenium-webdriver (pinned in package-lock.json), in an X session of its
// own with a window manager (tools/xsession.py: a second window never gets
// the focus back without one). What stands here is what is particular to
// WebKit, in the shape of the part of puppeteer's Browser and Page the tests
// use: pages are windows of their own (a background tab's screenshot hangs),
// brought to the front by the window manager; WebDriver has no script that
// runs before the page's own, and no console events, so what a test must see
// from the page's first moment the test server puts in as the page's first
// script (serveSite's `inject`).

import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {Builder, By, Key} from 'selenium-webdriver';

const MINIBROWSER = process.env.PELMORA_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const XSESSION = new URL('../xsession.py', import.meta.url).pathname;
const sleep = ms => new Promise(r => setTimeout(r, ms));

// WebDriver's names for the keys the game reads, by KeyboardEvent.code.
const KEYS = {KeyZ: 'z', KeyX: 'x', KeyW: 'w', ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
              ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, Space: ' '};

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// A child that ends with this process, however it ends: killed at exit.
const children = [];
function start(command, args, options) {
  const child = spawn(command, args, options);
  let said = '';
  child.stderr.on('data', d => { said = (said + d).slice(-2000); });
  child.said = () => said;
  children.push(child);
  return child;
}
process.on('exit', () => { for (const child of children) if (child.exitCode === null) child.kill('SIGKILL'); });

// The project's one X session (Xvfb with openbox), run as a program: its
// DISPLAY, and a way to run X clients on it.
async function startX() {
  const session = start('python3', [XSESSION, '1280x1024'], {stdio: ['pipe', 'pipe', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error(`no X session within 20 s: ${session.said()}`)), 20000);
    session.stdout.on('data', d => {
      said += d;
      if (said.includes('\n')) {
        clearTimeout(timer);
        resolve(said.split('\n')[0].trim());
      }
    });
    session.on('exit', code => reject(new Error(`the X session ended with ${code}: ${session.said()}`)));
  });
  const env = {...process.env, DISPLAY: display};
  delete env.WAYLAND_DISPLAY;
  // An X client run on this server to its end; its standard output.
  const run = (...args) => new Promise((resolve, reject) => {
    const child = spawn(args[0], args.slice(1), {env, stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    child.stdout.on('data', d => { out += d; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`${args.join(' ')}: no end within 30 s`)); },
                             30000);
    child.on('exit', () => { clearTimeout(timer); resolve(out); });
  });
  return {env, run, stop: () => session.stdin.end()};
}

// A window of MiniBrowser, as the tests use a puppeteer Page.
class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.driver = browser.driver;
    this.handle = handle;
    this.closed = false;
    this.keyboard = {
      down: code => this.keys(code, true),
      up: code => this.keys(code, false),
    };
  }

  async current() {
    if (this.browser.current !== this.handle) {
      await this.driver.switchTo().window(this.handle);
      this.browser.current = this.handle;
    }
  }

  async keys(code, down) {
    if (!KEYS[code]) throw new Error(`no WebDriver key for ${code}`);
    await this.current();
    const actions = this.driver.actions();
    await (down ? actions.keyDown(KEYS[code]) : actions.keyUp(KEYS[code])).perform();
  }

  async goto(url) {
    await this.current();
    await this.driver.get(url);
  }

  async reload() {
    await this.current();
    await this.driver.navigate().refresh();
  }

  // A function of the page run there, with its arguments; what it gives,
  // awaited.
  async evaluate(fn, ...args) {
    await this.current();
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then(value => done({value}), error => done({error: String(error && error.stack || error)}));`;
    const answer = await this.driver.executeAsyncScript(script, ...args);
    if (answer && answer.error) throw new Error(answer.error);
    return answer ? answer.value : undefined;
  }

  $eval(selector, fn) {
    return this.evaluate(`(selector) => (${fn})(document.querySelector(selector))`, selector);
  }

  async $(selector) {
    return (await this.evaluate(s => document.querySelector(s) !== null, selector)) ? selector : null;
  }

  async click(selector) {
    await this.current();
    await this.driver.findElement(By.css(selector)).click();
  }

  async title() {
    await this.current();
    return this.driver.getTitle();
  }

  // WebDriver's switch to a window does not give it the keyboard: the
  // window manager is asked to, as a player's click would.
  async bringToFront() {
    this.browser.current = null;
    await this.current();
    if (this.window) await this.browser.x.run('xdotool', 'windowactivate', '--sync', this.window);
  }

  // The window sized so that its page has this room (MiniBrowser's own
  // bars and frame taken into account).
  async setViewport({width, height}) {
    await this.current();
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    const outer = await this.driver.manage().window().getRect();
    await this.driver.manage().window().setRect({width: outer.width + width - inner[0],
                                                 height: outer.height + height - inner[1]});
  }

  on() {}  // no console or page events over WebDriver

  evaluateOnNewDocument() {
    throw new Error('WebDriver runs no script before the page\'s own: have the test server inject it');
  }

  isClosed() { return this.closed; }

  async close() {
    if (this.closed) return;
    await this.current();
    await this.driver.close();
    this.closed = true;
    // Every later command needs a window of the session to stand in.
    await this.driver.switchTo().window(this.browser.home);
    this.browser.current = this.browser.home;
  }
}

// WebKit under its driver, with a first window of its own, as a puppeteer
// Browser: newPage() opens a window; close() ends it all.
export async function launchWebKit({language = null} = {}) {
  const x = await startX();
  const home = mkdtempSync(join(tmpdir(), 'pelmora-webkit-'));
  // Without compositing WebKitGTK draws a canvas page with a third of the
  // CPU under Xvfb's software GL; what it draws is the same.
  const env = {...x.env, HOME: home, XDG_CACHE_HOME: join(home, 'cache'), XDG_DATA_HOME: join(home, 'data'),
               XDG_CONFIG_HOME: join(home, 'config'), WEBKIT_DISABLE_COMPOSITING_MODE: '1'};
  if (language) {
    env.LANG = env.LC_ALL = env.LC_MESSAGES = `${language}.UTF-8`;
    env.LANGUAGE = language;
  }
  const port = await freePort();
  const server = start('WebKitWebDriver', [`--port=${port}`], {env, stdio: ['ignore', 'ignore', 'pipe']});
  const url = `http://127.0.0.1:${port}`;
  for (const deadline = Date.now() + 20000; ;) {
    try {
      if ((await fetch(`${url}/status`)).ok) break;
    } catch (e) {
      // Not listening yet.
    }
    if (Date.now() > deadline || server.exitCode !== null) {
      throw new Error(`WebKitWebDriver did not answer within 20 s: ${server.said()}`);
    }
    await sleep(100);
  }
  const driver = await new Builder().usingServer(url).withCapabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
  }).build();
  const browser = {driver, x, home: await driver.getWindowHandle()};
  browser.current = browser.home;
  let made = 0;
  // The session's first window stays open, empty, for as long as it lasts:
  // the session ends with its last window.
  return {
    engine: 'webkit',
    async newPage() {
      await driver.switchTo().newWindow('window');
      const page = new Page(browser, await driver.getWindowHandle());
      browser.current = page.handle;
      // The window's X id, found by a title of its own for a moment.
      const name = `pelmora-window-${++made}`;
      await page.evaluate(title => { document.title = title; }, name);
      for (const deadline = Date.now() + 10000; !page.window;) {
        page.window = (await x.run('xdotool', 'search', '--name', name)).trim().split('\n')[0];
        if (!page.window && Date.now() > deadline) throw new Error(`no X window named ${name} within 10 s`);
        if (!page.window) await sleep(50);
      }
      await page.bringToFront();
      return page;
    },
    async close() {
      try {
        await driver.quit();
      } catch (e) {
        // Ended anyway, with its driver.
      }
      server.kill('SIGKILL');
      x.stop();
      rmSync(home, {recursive: true, force: true});
    },
  };
}
