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

    // The page's status line, in the player's language: a message of the
    // page's table of words (web_words.js) and what fills it in; nothing,
    // to say nothing.
    say: function(...message) {
      window.pelmoraSay(...message);
    },

    // Over the canvas, where a player sees it in any window: what the game,
    // loaded, waits for before its first frame. Null to take it away.
    notice: function(message) {
      const notice = document.getElementById('notice');
      if (!notice) return;
      notice.hidden = message === null;
      if (message !== null) notice.textContent = window.pelmoraWords(message);
    },

    active: function() {
      return document.visibilityState === 'visible' && document.hasFocus();
    },

    // The page's canvas and the back buffer drawn into until a present
    // shows it; null, said in the page, where the page cannot give them.
    canvases: function() {
      const canvas = document.getElementById('screen');
      if (!canvas || !canvas.getContext) {
        Pelmora.say('cannotStart', window.pelmoraWords('noCanvas'));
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
        Pelmora.say('cannotStart', window.pelmoraWords('no2d'));
        return null;
      }
      return {canvas, screen, back};
    },
  },

  pelmora_web_start__deps: ['$Pelmora', '$PelmoraLock', '$PelmoraFont', '$PelmoraPictures', '$PelmoraFrames'],
  pelmora_web_start: function(caption) {
    return Asyncify.handleAsync(async () => {
      // Another tab playing was ruled out before the game was fetched
      // (web_start.js); what the page cannot give is said, and the start
      // fails as on the desktop.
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
      Pelmora.say('loadingFont');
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
    Pelmora.notice(null);
    Pelmora.say(PelmoraLock.lost() ? 'refused' : 'ended');
  },

  pelmora_web_active__deps: ['$Pelmora'],
  pelmora_web_active: function() {
    return Pelmora.active() ? 1 : 0;
  },

  // False once another tab turned out to have begun first.
  pelmora_web_may_play__deps: ['$PelmoraLock'],
  pelmora_web_may_play: function() {
    return PelmoraLock.lost() ? 0 : 1;
  },

  pelmora_web_wait_until_active__deps: ['$Pelmora', '$PelmoraLock', '$PelmoraFrames'],
  pelmora_web_wait_until_active: function() {
    return Asyncify.handleAsync(() => new Promise(resolve => {
      // Loaded, but the keyboard is elsewhere before the first frame: the
      // player is told what starts it, over the canvas, where any window
      // shows it, and in the status line.
      if (!PelmoraFrames.shown && document.visibilityState === 'visible') {
        Pelmora.notice('clickToStart');
        Pelmora.say('clickToStart');
      }
      // A tab in the background that gives way ends at once.
      const check = () => {
        if (!Pelmora.active() && !PelmoraLock.lost()) return;
        window.removeEventListener('focus', check);
        document.removeEventListener('visibilitychange', check);
        PelmoraLock.onLost(null);
        Pelmora.notice(null);
        resolve();
      };
      window.addEventListener('focus', check);
      document.addEventListener('visibilitychange', check);
      PelmoraLock.onLost(check);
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
