// Every word the page says around the game, in each language it speaks: one
// table, keyed by message, each message in English and in Japanese (the
// tests fail a message without its every language). The browser's languages
// choose (navigator.languages, in the player's order), English where none
// is spoken here. The game's own texts, drawn on the canvas, are its own.
// Built into the site's web_start.js, ahead of it; the game's part of the
// page (pelmora.js) says its words through window.pelmoraSay.
(function () {
  'use strict';
  var WORDS = {
    en: {
      loading: 'Loading…',
      loadingGame: 'Loading the game…',
      loadingFont: 'Loading the font…',
      loadingFile: 'Loading {0}…',
      clickToStart: 'Click the game to start.',
      cannotStart: 'Pelmora cannot start: {0}',
      fromFile: 'it must be served by a web server; the browser does not load a game from a file. In this ' +
                'folder run "python3 -m http.server 8000", then open http://localhost:8000/',
      noWebAssembly: 'this browser does not run WebAssembly, or has it switched off.',
      notLoaded: '{0} could not be loaded (HTTP {1}). Reload the page to try again.',
      notReached: '{0} could not be loaded ({1}). Reload the page.',
      damaged: '{0} is damaged ({1}). Reload the page to try again.',
      notWebAssembly: 'it is not WebAssembly',
      notWebAssemblyButPage: 'it is not WebAssembly; the server sent a web page',
      notRun: 'pelmora.js could not be run. Reload the page to try again.',
      policy: 'this site\'s Content-Security-Policy forbids WebAssembly: the host must allow ' +
              '\'wasm-unsafe-eval\' in its script-src.',
      noCanvas: 'this page has no canvas to draw the game on.',
      no2d: 'this browser gives the page no 2D canvas to draw the game on.',
      stopped: 'Pelmora has stopped ({0}). Reload the page to play again.',
      refused: 'Pelmora is already being played in another tab of this site. ' +
               'It plays here once that tab is closed and this page is loaded again.',
      ended: 'The game has ended. Load the page again to play again.',
      keyZ: 'start a game on the title screen; drop a weight; leave the result screen',
      keyArrows: 'move the marker',
      keyXHeld: 'held',
      keyX: 'move three times as fast',
    },
    ja: {
      loading: '読み込み中…',
      loadingGame: 'ゲームを読み込み中…',
      loadingFont: 'フォントを読み込み中…',
      loadingFile: '{0} を読み込み中…',
      clickToStart: 'ゲームをクリックすると始まります。',
      cannotStart: 'Pelmora を起動できません: {0}',
      fromFile: 'ブラウザはファイルから直接ゲームを読み込めません。ウェブサーバーから開いてください。このフォルダで' +
                '「python3 -m http.server 8000」を実行してから、http://localhost:8000/ を開きます。',
      noWebAssembly: 'このブラウザは WebAssembly を実行できないか、無効にしています。',
      notLoaded: '{0} を読み込めませんでした (HTTP {1})。ページを再読み込みしてください。',
      notReached: '{0} を読み込めませんでした ({1})。ページを再読み込みしてください。',
      damaged: '{0} が壊れています ({1})。ページを再読み込みしてください。',
      notWebAssembly: 'WebAssembly ではありません',
      notWebAssemblyButPage: 'WebAssembly ではなく、サーバーがウェブページを返しました',
      notRun: 'pelmora.js を実行できませんでした。ページを再読み込みしてください。',
      policy: 'このサイトの Content-Security-Policy が WebAssembly を禁止しています。' +
              'サーバー側で script-src に \'wasm-unsafe-eval\' を許可する必要があります。',
      noCanvas: 'このページにはゲームを描くキャンバスがありません。',
      no2d: 'このブラウザでは、ゲームを描く 2D キャンバスが使えません。',
      stopped: 'Pelmora が止まりました ({0})。もう一度遊ぶには、ページを再読み込みしてください。',
      refused: 'Pelmora はこのサイトの別のタブで遊ばれています。そのタブを閉じてからこのページを' +
               '再読み込みすると、ここで遊べます。',
      ended: 'ゲームが終わりました。もう一度遊ぶには、ページを再読み込みしてください。',
      keyZ: 'タイトル画面でゲームを始める・重りを落とす・結果画面から戻る',
      keyArrows: 'マーカーを動かす',
      keyXHeld: '押したまま',
      keyX: '3 倍の速さで動かす',
    },
  };

  // The first of the player's languages spoken here, by its main tag (ja-JP
  // is ja); English where none is.
  var spoken = 'en';
  var asked = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || ''];
  for (var i = 0; i < asked.length; ++i) {
    var tag = String(asked[i] || '').toLowerCase().split('-')[0];
    if (Object.prototype.hasOwnProperty.call(WORDS, tag)) {
      spoken = tag;
      break;
    }
  }

  // The words of a message in the player's language, {0}, {1}... filled in.
  var words = function (key) {
    var text = WORDS[spoken][key];
    var args = arguments;
    return text.replace(/\{(\d)\}/g, function (_, n) { return String(args[Number(n) + 1]); });
  };
  window.pelmoraWords = words;
  window.pelmoraLanguage = spoken;
  window.pelmoraWordTable = WORDS;
  window.pelmoraSay = function () {
    var status = document.getElementById('status');
    if (status) status.textContent = arguments.length ? words.apply(null, arguments) : '';
  };
}());
