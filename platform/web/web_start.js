// Starts the game, and says in the page whatever keeps it from starting: a
// page opened from a file, a browser without WebAssembly, a host whose
// Content-Security-Policy forbids it, a file missing (with the status of the
// request that failed) or damaged. It fetches the font strike at once, while
// the game's code loads. A file of its own, not a script in the page: a
// host's strict policy runs only the site's own files.
(function () {
  'use strict';
  var status = document.getElementById('status');
  var say = function (text) { status.textContent = text; };
  var cannot = function (why) { say('Pelmora cannot start: ' + why); };
  if (location.protocol === 'file:') {
    cannot('it must be served by a web server; the browser does not load a game from a file. In this ' +
           'folder run "python3 -m http.server 8000", then open http://localhost:8000/');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    cannot('this browser does not run WebAssembly, or has it switched off.');
    return;
  }
  var unloaded = function (file, code, text) {
    cannot(file + ' could not be loaded (HTTP ' + code + (text ? ' ' + text : '') +
           '). Reload the page to try again.');
  };
  var damaged = function (file, why) {
    cannot(file + ' is damaged (' + why + '). Reload the page to try again.');
  };
  // The browser refuses WebAssembly where the host's policy does not allow
  // it, and says so in an event of its own as well as in the refusal.
  var policyForbids = false;
  document.addEventListener('securitypolicyviolation', function (e) {
    if (/wasm/.test(e.blockedURI)) policyForbids = true;
  });
  window.Module = {
    instantiateWasm: function (imports, receive) {
      say('Loading the game…');
      fetch('pelmora.wasm').then(function (response) {
        if (!response.ok) return unloaded('pelmora.wasm', response.status, response.statusText);
        var type = response.headers.get('Content-Type') || '';
        return response.arrayBuffer().then(function (bytes) {
          var head = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
          if (head.length < 4 || head[0] !== 0 || head[1] !== 0x61 || head[2] !== 0x73 || head[3] !== 0x6D) {
            return damaged('pelmora.wasm', 'it is not WebAssembly' +
                           (type.indexOf('html') >= 0 ? '; the server sent a web page' : ''));
          }
          return WebAssembly.instantiate(bytes, imports).then(function (made) {
            receive(made.instance, made.module);
          }, function (e) {
            if (policyForbids || /Content.Security.Policy|wasm-eval/i.test(e.message)) {
              cannot('this site\'s Content-Security-Policy forbids WebAssembly: the host must allow ' +
                     '\'wasm-unsafe-eval\' in its script-src.');
            } else {
              damaged('pelmora.wasm', e.message);
            }
          });
        });
      }, function (e) { cannot('pelmora.wasm could not be loaded (' + e.message + '). Reload the page.'); });
      return {};
    },
    onAbort: function (what) { say('Pelmora has stopped (' + what + '). Reload the page to play again.'); },
  };
  // The font strike, fetched and decoded while the game's code loads (null
  // if it could not be); the game draws no text without it, and asks once
  // more when this first try fails. An answer that is not the file, whatever
  // its body, is a failure.
  var fetched = function (name, read) {
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return read(response);
    });
  };
  window.pelmoraFetchFont = function () {
    return Promise.all([
      fetched('font.json', function (r) { return r.json(); }),
      fetched('font.png', function (r) { return r.blob(); }).then(function (b) { return createImageBitmap(b); }),
    ]).catch(function () { return null; });
  };
  window.pelmoraFont = window.pelmoraFetchFont();
  // A damaged script fails as it is read and first run; once it has run,
  // an error of the game is not a damaged file, and this listener goes.
  var script = document.createElement('script');
  var damagedScript = function (e) {
    if (/\/pelmora\.js$/.test(e.filename || '')) damaged('pelmora.js', e.message);
  };
  window.addEventListener('error', damagedScript);
  script.src = 'pelmora.js';
  script.onload = function () { window.removeEventListener('error', damagedScript); };
  script.onerror = function () {
    window.removeEventListener('error', damagedScript);
    // The status of the request that failed, where the browser keeps it;
    // elsewhere the file is asked for once more.
    var timing = performance.getEntriesByName(script.src).pop();
    if (timing && timing.responseStatus >= 400) return unloaded('pelmora.js', timing.responseStatus, '');
    fetch('pelmora.js', {cache: 'no-store'}).then(function (response) {
      if (!response.ok) return unloaded('pelmora.js', response.status, response.statusText);
      cannot('pelmora.js could not be run. Reload the page to try again.');
    }, function (e) { cannot('pelmora.js could not be loaded (' + e.message + '). Reload the page.'); });
  };
  document.body.appendChild(script);
}());
