// The page's side of the browser's platform layer, the part every other
// part stands on: the start and the end of the game in the page, its canvas
// and back buffer, the wait while the page is hidden or without focus, and
// the error box. The lock (web_lock.js), the font (web_font.js), the
// pictures (web_pictures.js) and the keys and frames (web_frames.js) are
// parts of their own. The C++ side (platform/web/*.cpp) calls the
// pelmora_web_* functions; those marked async in web_state.h return to the
// browser while they wait (Asyncify) and are listed in ASYNCIFY_IMPORTS.
// Asyncify calls such a function a second time when the game resumes: all
// it does belongs inside Asyncify.handleAsync, which runs it only the first.

mergeInto(LibraryManager.library, {
  $Pelmora: {
    // A 2D context of a canvas of its own, aside from the page.
    context: function(width, height, opaque) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas.getContext('2d', {alpha: !opaque, willReadFrequently: !opaque});
    },

    // What drawImage takes fastest: an ImageBitmap, made from the canvas
    // aside; the canvas serves until it is ready.
    drawable: function(canvas, ready) {
      createImageBitmap(canvas).then(ready, () => {});
      return canvas;
    },

    say: function(text) {
      const status = document.getElementById('status');
      if (status) status.textContent = text;
    },

    active: function() {
      return document.visibilityState === 'visible' && document.hasFocus();
    },

    // The page's canvas and the back buffer drawn into until a present
    // shows it; null, said in the page, where the page cannot give them.
    canvases: function() {
      const canvas = document.getElementById('screen');
      if (!canvas || !canvas.getContext) {
        Pelmora.say('Pelmora cannot start: this page has no canvas to draw the game on.');
        return null;
      }
      let screen = null, back = null;
      try {
        screen = canvas.getContext('2d', {alpha: false});
        back = screen && Pelmora.context(640, 480, true);
      } catch (e) {
        screen = null;  // said below
      }
      if (!screen || !back) {
        Pelmora.say('Pelmora cannot start: this browser gives the page no 2D canvas to draw the game on.');
        return null;
      }
      return {canvas, screen, back};
    },
  },

  pelmora_web_start__deps: ['$Pelmora', '$PelmoraLock', '$PelmoraFont', '$PelmoraPictures', '$PelmoraFrames'],
  pelmora_web_start: function(caption) {
    return Asyncify.handleAsync(async () => {
      if (!(await PelmoraLock.take())) {
        Pelmora.say(PelmoraLock.REFUSED);
        return -1;
      }
      // What the page cannot give is said, and the start fails as on the
      // desktop.
      const page = Pelmora.canvases();
      if (!page) {
        PelmoraLock.give();
        return -1;
      }
      document.title = UTF8ToString(caption);
      Pelmora.screen = page.screen;
      Pelmora.back = page.back;
      Pelmora.target = page.screen;
      Pelmora.ended = false;
      PelmoraPictures.begin();
      PelmoraFrames.begin();
      Pelmora.say('Loading the font…');
      await PelmoraFont.load();
      page.canvas.focus();
      return 0;
    });
  },

  pelmora_web_select_back_buffer__deps: ['$Pelmora'],
  pelmora_web_select_back_buffer: function() {
    Pelmora.target = Pelmora.back;
  },

  // The game has ended: its keys, pictures, lock and channel are let go, so
  // that another tab of the site may play.
  pelmora_web_end__deps: ['$Pelmora', '$PelmoraLock', '$PelmoraPictures', '$PelmoraFrames'],
  pelmora_web_end: function() {
    Pelmora.ended = true;
    PelmoraFrames.end();
    PelmoraPictures.end();
    PelmoraLock.give();
    Pelmora.say(PelmoraLock.lost ? PelmoraLock.REFUSED : 'The game has ended. Load the page again to play again.');
  },

  pelmora_web_active__deps: ['$Pelmora'],
  pelmora_web_active: function() {
    return Pelmora.active() ? 1 : 0;
  },

  // False once another tab turned out to have begun first.
  pelmora_web_may_play__deps: ['$PelmoraLock'],
  pelmora_web_may_play: function() {
    return PelmoraLock.lost ? 0 : 1;
  },

  pelmora_web_wait_until_active__deps: ['$Pelmora', '$PelmoraLock'],
  pelmora_web_wait_until_active: function() {
    return Asyncify.handleAsync(() => new Promise(resolve => {
      // A tab in the background that gives way ends at once.
      const check = () => {
        if (!Pelmora.active() && !PelmoraLock.lost) return;
        window.removeEventListener('focus', check);
        document.removeEventListener('visibilitychange', check);
        PelmoraLock.onLost = null;
        resolve();
      };
      window.addEventListener('focus', check);
      document.addEventListener('visibilitychange', check);
      PelmoraLock.onLost = check;
    }));
  },

  pelmora_web_clock_offset: function() {
    return Math.floor(Math.random() * 0x80000000);
  },

  pelmora_web_message_box__deps: ['$PelmoraFont'],
  pelmora_web_message_box: function(text, caption) {
    return Asyncify.handleAsync(() => new Promise(resolve => {
      const box = document.getElementById('message-box');
      // Drawn with the game's own strike, so that a browser without a
      // Japanese font shows it all the same; said in words to a screen reader.
      const label = (canvas, words) => {
        canvas.setAttribute('aria-label', words);
        canvas.width = PelmoraFont.write(null, words, 0, 0, 0, 0, 0);
        canvas.height = PelmoraFont.height || 16;
        if (PelmoraFont.strike) {
          PelmoraFont.write(canvas.getContext('2d'), words, 0, 0, 0, 0, 0);
        } else {
          canvas.replaceWith(document.createTextNode(words));  // no strike: the browser's fonts
        }
      };
      label(box.querySelector('.caption'), UTF8ToString(caption));
      label(box.querySelector('.text'), UTF8ToString(text));
      box.addEventListener('close', () => resolve(), {once: true});
      box.showModal();
    }));
  },
});
