// WebKit, the engine under Safari, driven for the browser's tests: WebKitGTK's
// MiniBrowser under its WebDriver (WebKitWebDriver, plain HTTP), in an X
// server of its own with a window manager (a second window never gets the
// focus back without one). puppeteer cannot drive it; this gives the part
// of puppeteer's Browser and Page the tests use, over WebDriver: pages are
// windows of their own (a background tab's screenshot hangs), scripts run
// through "execute/async", keys are WebDriver's key actions. WebDriver has
// no script that runs before the page's own, and no console events: what a
// test must see from the page's first moment, the test server puts in as the
// page's first script (serveSite's `inject`).

import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const MINIBROWSER = process.env.PELMORA_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const sleep = ms => new Promise(r => setTimeout(r, ms));

// WebDriver's names for the keys the game reads, by KeyboardEvent.code.
const KEYS = {KeyZ: 'z', KeyX: 'x', KeyW: 'w', ArrowLeft: '\uE012', ArrowRight: '\uE014', ArrowUp: '\uE013',
              ArrowDown: '\uE015', Space: ' '};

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

// A child that ends with this process, however it ends: in this process's
// group, and killed at exit.
const children = [];
function start(command, args, env) {
  const child = spawn(command, args, {env, stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  child.stderr.on('data', d => { said = (said + d).slice(-2000); });
  child.said = () => said;
  children.push(child);
  return child;
}
process.on('exit', () => { for (const child of children) if (child.exitCode === null) child.kill('SIGKILL'); });

// Xvfb on a display it picks and names, with openbox.
async function startX() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-noreset', '-nolisten', 'tcp'],
                     {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  children.push(xvfb);
  const display = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('Xvfb named no display within 10 s')), 10000);
    xvfb.stdio[3].on('data', d => {
      said += d;
      if (said.endsWith('\n')) {
        clearTimeout(timer);
        resolve(`:${said.trim()}`);
      }
    });
    xvfb.on('exit', code => reject(new Error(`Xvfb ended with ${code} before it named a display`)));
  });
  const env = {...process.env, DISPLAY: display};
  delete env.WAYLAND_DISPLAY;
  const wm = start('openbox', [], env);
  for (const deadline = Date.now() + 10000; ;) {
    const named = await new Promise(r => spawn('wmctrl', ['-m'], {env, stdio: 'ignore'}).on('exit', r));
    if (named === 0) break;
    if (Date.now() > deadline) throw new Error(`openbox did not start on ${display}: ${wm.said()}`);
    await sleep(50);
  }
  // An X client run on this server to its end; its standard output.
  const run = (...args) => new Promise((resolve, reject) => {
    const child = spawn(args[0], args.slice(1), {env, stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    child.stdout.on('data', d => { out += d; });
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`${args.join(' ')}: no end within 30 s`)); },
                             30000);
    child.on('exit', () => { clearTimeout(timer); resolve(out); });
  });
  return {env, run, stop: () => { wm.kill('SIGKILL'); xvfb.kill('SIGKILL'); }};
}

class WebDriver {
  constructor(port) { this.base = `http://127.0.0.1:${port}`; }

  async call(method, path, body) {
    const response = await fetch(this.base + path, {method, headers: {'Content-Type': 'application/json'},
                                                    body: body === undefined ? undefined : JSON.stringify(body)});
    const answer = await response.json();
    if (answer.value && answer.value.error) {
      throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    }
    return answer.value;
  }
}

// A window of MiniBrowser, as the tests use a puppeteer Page.
class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.closed = false;
    this.keyboard = {
      down: code => this.keys('keyDown', code),
      up: code => this.keys('keyUp', code),
    };
  }

  session(method, path, body) { return this.browser.call(method, `/session/${this.browser.id}${path}`, body); }

  async current() {
    if (this.browser.current !== this.handle) {
      await this.session('POST', '/window', {handle: this.handle});
      this.browser.current = this.handle;
    }
  }

  async keys(type, code) {
    if (!KEYS[code]) throw new Error(`no WebDriver key for ${code}`);
    await this.current();
    await this.session('POST', '/actions', {actions: [{type: 'key', id: 'keyboard',
                                                       actions: [{type, value: KEYS[code]}]}]});
  }

  async goto(url) {
    await this.current();
    await this.session('POST', '/url', {url});
  }

  async reload() {
    await this.current();
    await this.session('POST', '/refresh', {});
  }

  // A function of the page run there, with its arguments; what it gives,
  // awaited.
  async evaluate(fn, ...args) {
    await this.current();
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn}).apply(null, Array.from(arguments).slice(0, -1)))
        .then(value => done({value}), error => done({error: String(error && error.stack || error)}));`;
    const answer = await this.session('POST', '/execute/async', {script, args});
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
    const found = await this.session('POST', '/element', {using: 'css selector', value: selector});
    await this.session('POST', `/element/${Object.values(found)[0]}/click`, {});
  }

  async title() {
    await this.current();
    return this.session('GET', '/title');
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
    const outer = await this.session('GET', '/window/rect');
    await this.session('POST', '/window/rect', {width: outer.width + width - inner[0],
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
    await this.session('DELETE', '/window');
    this.closed = true;
    this.browser.pages = this.browser.pages.filter(p => p !== this);
    // Every later command needs a window of the session to stand in.
    await this.browser.call('POST', `/session/${this.browser.id}/window`, {handle: this.browser.home});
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
  const driver = start('WebKitWebDriver', [`--port=${port}`], env);
  const browser = new WebDriver(port);
  for (const deadline = Date.now() + 20000; ;) {
    try {
      await browser.call('GET', '/status');
      break;
    } catch (e) {
      if (Date.now() > deadline || driver.exitCode !== null) {
        throw new Error(`WebKitWebDriver did not answer within 20 s: ${driver.said()}`);
      }
      await sleep(100);
    }
  }
  const session = await browser.call('POST', '/session', {capabilities: {alwaysMatch: {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
  }}});
  browser.id = session.sessionId;
  browser.pages = [];
  browser.x = x;
  browser.home = await browser.call('GET', `/session/${browser.id}/window`);
  browser.current = browser.home;
  let made = 0;
  // The session's first window stays open, empty, for as long as it lasts:
  // the session ends with its last window.
  return {
    engine: 'webkit',
    async newPage() {
      const window = await browser.call('POST', `/session/${browser.id}/window/new`, {type: 'window'});
      const page = new Page(browser, window.handle);
      browser.pages.push(page);
      await page.current();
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
        await browser.call('DELETE', `/session/${browser.id}`);
      } catch (e) {
        // Ended anyway, with its driver.
      }
      driver.kill('SIGKILL');
      x.stop();
      rmSync(home, {recursive: true, force: true});
    },
  };
}
