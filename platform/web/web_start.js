// Starts the game, and says in the page whatever keeps it from starting: a
// page opened from a file, a browser without WebAssembly, another tab of
// the site already playing, a host whose Content-Security-Policy forbids
// WebAssembly, a file missing (with the status of the request that failed)
// or damaged. A file of its own, not a script in the page: a host's strict
// policy runs only the site's own files.
//
// One tab of a site plays at a time, and that is settled first: a tab that
// may not play fetches nothing more. Then every file the game needs is
// fetched at once, each once (the wasm, compiled as it arrives where the
// host says it is WebAssembly; the game's code; the font strike; the
// pictures, in the order the game asks for them), and the game takes each
// from here as it asks: WebKit never hands a <link rel=preload> response to
// fetch(), and fetched every one of them twice.
//
// One tab at a time: where the page is a secure context (https, or
// localhost) the browser keeps a Web Lock for it. Elsewhere, or where the
// browser refuses the lock request (as it does where it blocks storage),
// the tabs ask each other on a BroadcastChannel. The lock and the channel
// are kept while the game runs and given up when it ends
// (window.pelmoraLock, which the game's part of the page holds). Asking is
// only as sure as the channel is quick: where an answer takes longer than
// the wait (a machine too busy to run the tabs), two tabs can both begin.
// Each that plays says so, with the moment it began, and a tab that hears
// of one that began before it gives way at once: it ends its game and says
// why, as a tab refused at the start does.
(function () {
  'use strict';
  var say = window.pelmoraSay;
  var words = window.pelmoraWords;
  var cannot = function (why) { say('cannotStart', why); };
  var script = document.currentScript;
  // The page's own words, in the player's language from the first moment
  // they show: the page itself holds none, so that a slow script never
  // leaves a Japanese player reading English while it comes.
  document.documentElement.lang = window.pelmoraLanguage;
  var help = document.querySelectorAll('[data-words]');
  for (var i = 0; i < help.length; ++i) help[i].textContent = words(help[i].getAttribute('data-words'));
  document.body.classList.add('spoken');
  if (location.protocol === 'file:') return cannot(words('fromFile'));
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    return cannot(words('noWebAssembly'));
  }

  var NAME = 'pelmora-single-copy';
  var ASK_MS = 250;
  // Waits up to WAIT_MS for the lock: the browser gives up a page's lock a
  // moment after the page goes, and a page reloaded would otherwise find its
  // own last lock still held.
  var WAIT_MS = 1000;
  var lock = {
    held: null,  // gives the lock up; set while it is held
    lost: false,  // set once another tab is found to have begun first
    onLost: null,  // called once, when the lock is lost
    give: function () {
      if (lock.held) lock.held();
      lock.held = null;
    },
  };
  window.pelmoraLock = lock;

  var byWebLock = function () {
    var giveUp = new AbortController();
    var waiting = setTimeout(function () { giveUp.abort(); }, WAIT_MS);
    return new Promise(function (resolve, reject) {
      navigator.locks.request(NAME, {signal: giveUp.signal}, function () {
        clearTimeout(waiting);
        resolve(true);
        // Held until this promise settles.
        return new Promise(function (release) { lock.held = release; });
      }).catch(function (e) {
        clearTimeout(waiting);
        // Another tab held it all the while; anything else is a refusal.
        if (e && e.name === 'AbortError') {
          resolve(false);
        } else {
          reject(e);
        }
      });
    });
  };

  // A starting tab asks with a number drawn at random and listens for
  // ASK_MS. A tab that plays answers that it plays; a tab still asking
  // answers with its own number, since a message reaches only the channels
  // open when it is sent: two tabs that start together each learn of the
  // other, whichever opened its channel first. The lowest number plays;
  // every other tab, and every tab that heard one play, gives way.
  var byAsking = function () {
    var channel = new BroadcastChannel(NAME);
    var mine = Math.random();
    var lowest = mine, refused = false;
    channel.onmessage = function (event) {
      var said = event.data || {};
      if (said.playing) refused = true;
      if (typeof said.asking !== 'number') return;
      lowest = Math.min(lowest, said.asking);
      if (!said.answer) channel.postMessage({asking: mine, answer: true});
    };
    channel.postMessage({asking: mine});
    return new Promise(function (resolve) {
      setTimeout(function () {
        if (refused || lowest < mine) {
          channel.close();
          return resolve(false);
        }
        // Tabs compare the same two claims, so exactly one gives way.
        var began = performance.timeOrigin + performance.now();
        var claim = {playing: true, began: began, number: mine};
        var first = function (said) {
          return said.began < began || (said.began === began && said.number < mine);
        };
        channel.onmessage = function (event) {
          var said = event.data || {};
          if (typeof said.asking === 'number') {
            channel.postMessage(claim);
          } else if (said.playing && first(said)) {
            lock.give();
            lock.lost = true;
            if (lock.onLost) lock.onLost();
          }
        };
        channel.postMessage(claim);
        lock.held = function () { channel.close(); };
        resolve(true);
      }, ASK_MS);
    });
  };

  // True when this page may play: no other tab of the site plays.
  var take = function () {
    var asking = function () {
      // No way to tell: let the player play.
      return typeof BroadcastChannel === 'function' ? byAsking() : Promise.resolve(true);
    };
    if (!navigator.locks) return asking();
    return byWebLock().catch(asking);
  };

  var failed = function (file, code, text) { cannot(words('notLoaded', file, code + (text ? ' ' + text : ''))); };
  var damaged = function (file, why) { cannot(words('damaged', file, why)); };

  // What is fetched is taken once, by whoever asks for it first.
  var fetched = {};
  window.pelmoraFetched = function (name) {
    var found = fetched[name];
    delete fetched[name];
    return found || fetch(name);
  };
  // The font strike, decoded as it arrives (null if it could not be); the
  // game draws no text without it, and asks once more when this first try
  // fails. An answer that is not the file, whatever its body, is a failure.
  window.pelmoraFetchFont = function (first) {
    var get = function (name, read) {
      return (first ? window.pelmoraFetched(name) : fetch(name)).then(function (response) {
        if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
        return read(response);
      });
    };
    return Promise.all([
      get('font.json', function (r) { return r.json(); }),
      get('font.png', function (r) { return r.blob(); }).then(function (b) { return createImageBitmap(b); }),
    ]).catch(function () { return null; });
  };

  // Why the wasm would not run, told by the bytes themselves, whatever words
  // the engine chose: not WebAssembly at all; a whole module the browser
  // would not run (a host's policy that forbids WebAssembly: no engine fails
  // a module WebAssembly.validate passes for anything else, and WebKit fires
  // no policy event for it); or a damaged one.
  var isWebAssembly = function (bytes) {
    var head = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
    return head.length === 4 && head[0] === 0 && head[1] === 0x61 && head[2] === 0x73 && head[3] === 0x6D;
  };
  var refusedWasm = function (bytes, type, e) {
    if (!isWebAssembly(bytes)) {
      damaged('pelmora.wasm', words(type.indexOf('html') >= 0 ? 'notWebAssemblyButPage' : 'notWebAssembly'));
    } else if (WebAssembly.validate(bytes)) {
      cannot(words('policy'));
    } else {
      damaged('pelmora.wasm', e.message);
    }
  };

  // The wasm, compiled as it arrives where the host says what it is; read
  // whole first where it does not.
  var instantiate = function (response, imports) {
    if (!response.ok) return failed('pelmora.wasm', response.status, response.statusText);
    var type = response.headers.get('Content-Type') || '';
    if (/^application\/wasm\b/.test(type) && typeof WebAssembly.instantiateStreaming === 'function') {
      // A copy of the stream, read only where it would not run.
      var copy = response.clone();
      return WebAssembly.instantiateStreaming(response, imports).catch(function (e) {
        return copy.arrayBuffer().then(function (bytes) { refusedWasm(bytes, type, e); });
      });
    }
    return response.arrayBuffer().then(function (bytes) {
      if (!isWebAssembly(bytes)) return refusedWasm(bytes, type, null);
      return WebAssembly.instantiate(bytes, imports).catch(function (e) { refusedWasm(bytes, type, e); });
    });
  };

  var begin = function () {
    say('loadingGame');
    var wasm = fetch('pelmora.wasm');
    fetched['font.json'] = fetch('font.json');
    fetched['font.png'] = fetch('font.png');
    window.pelmoraFont = window.pelmoraFetchFont(true);
    // The pictures after the code and the font, which the first frame
    // waits for first; in the order the game asks for them, so that on a
    // slow link it decodes each while the next is on its way.
    var pictures = (script && script.getAttribute('data-pictures') || '').split(' ');
    for (var i = 0; i < pictures.length; ++i) {
      if (pictures[i]) fetched[pictures[i]] = fetch(pictures[i], {priority: 'low'});
    }
    window.Module = {
      instantiateWasm: function (imports, receive) {
        wasm.then(function (response) {
          return instantiate(response, imports);
        }, function (e) {
          cannot(words('notReached', 'pelmora.wasm', e.message));
        }).then(function (made) {
          if (made) receive(made.instance, made.module);
        });
        return {};
      },
      onAbort: function (what) { say('stopped', what); },
    };
    // A damaged script fails as it is read and first run; once it has run,
    // an error of the game is not a damaged file, and this listener goes.
    var game = document.createElement('script');
    var damagedScript = function (e) {
      if (/\/pelmora\.js$/.test(e.filename || '')) damaged('pelmora.js', e.message);
    };
    window.addEventListener('error', damagedScript);
    game.src = 'pelmora.js';
    game.onload = function () { window.removeEventListener('error', damagedScript); };
    game.onerror = function () {
      window.removeEventListener('error', damagedScript);
      // The status of the request that failed, where the browser keeps it;
      // elsewhere the file is asked for once more.
      var timing = performance.getEntriesByName(game.src).pop();
      if (timing && timing.responseStatus >= 400) return failed('pelmora.js', timing.responseStatus, '');
      fetch('pelmora.js', {cache: 'no-store'}).then(function (response) {
        if (!response.ok) return failed('pelmora.js', response.status, response.statusText);
        cannot(words('notRun'));
      }, function (e) { cannot(words('notReached', 'pelmora.js', e.message)); });
    };
    document.body.appendChild(game);
  };

  take().then(function (may) {
    if (may) return begin();
    say('refused');
  });
}());
