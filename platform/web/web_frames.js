// The keys and the frames in the page: which keys are held, by their scan
// codes, and the frame drawn into the back buffer, shown at each present
// and paced by the browser's animation frames.

mergeInto(LibraryManager.library, {
  $PelmoraFrames__deps: ['$Pelmora'],
  $PelmoraFrames: {
    // The keys the game reads; the page must not scroll or act on them.
    GAME_KEYS: ['KeyZ', 'KeyX', 'ArrowLeft', 'ArrowRight'],
    keyCodes: null,  // KeyboardEvent.code: scan code
    held: null,      // by scan code: 1 while held
    clearPending: false,
    shown: false,    // a frame has been shown

    begin: function() {
      PelmoraFrames.keyCodes = new Map();
      PelmoraFrames.held = new Uint8Array(256);
      PelmoraFrames.clearPending = false;
      PelmoraFrames.shown = false;
      window.addEventListener('keydown', PelmoraFrames.onKey);
      window.addEventListener('keyup', PelmoraFrames.onKey);
      // A key let go while the page had no focus never comes up here; and
      // nothing the page may have been told while it had none counts once
      // the keyboard is back.
      window.addEventListener('blur', PelmoraFrames.onAway);
      window.addEventListener('focus', PelmoraFrames.onAway);
      document.addEventListener('visibilitychange', PelmoraFrames.onAway);
    },

    end: function() {
      window.removeEventListener('keydown', PelmoraFrames.onKey);
      window.removeEventListener('keyup', PelmoraFrames.onKey);
      window.removeEventListener('blur', PelmoraFrames.onAway);
      window.removeEventListener('focus', PelmoraFrames.onAway);
      document.removeEventListener('visibilitychange', PelmoraFrames.onAway);
    },

    onKey: function(event) {
      const scanCode = PelmoraFrames.keyCodes.get(event.code);
      // A key already down when the page got the keyboard (held through a
      // reload, or while the focus was elsewhere) comes only as repeats:
      // held, it was never pressed here, and starts nothing until it is let
      // go and pressed again.
      const pressed = event.type === 'keydown' && (!event.repeat || PelmoraFrames.held[scanCode] === 1);
      if (scanCode) PelmoraFrames.held[scanCode] = pressed ? 1 : 0;
      if (PelmoraFrames.GAME_KEYS.includes(event.code)) event.preventDefault();
    },

    onAway: function() {
      PelmoraFrames.held.fill(0);
    },

    applyPendingClear: function() {
      if (!PelmoraFrames.clearPending) return;
      PelmoraFrames.clearPending = false;
      Pelmora.target.fillStyle = '#000';
      Pelmora.target.fillRect(0, 0, 640, 480);
    },
  },

  pelmora_web_set_key__deps: ['$PelmoraFrames'],
  pelmora_web_set_key: function(code, scanCode) {
    PelmoraFrames.keyCodes.set(UTF8ToString(code), scanCode);
  },

  pelmora_web_copy_keys__deps: ['$PelmoraFrames'],
  pelmora_web_copy_keys: function(keys) {
    HEAPU8.set(PelmoraFrames.held, keys);
  },

  pelmora_web_clear__deps: ['$Pelmora', '$PelmoraFrames'],
  // Most frames begin with an opaque background over the whole screen,
  // which makes the clear work done twice: it waits to see.
  pelmora_web_clear: function() {
    PelmoraFrames.clearPending = true;
    if (Pelmora.target === Pelmora.screen) PelmoraFrames.applyPendingClear();
  },

  pelmora_web_present__deps: ['$Pelmora', '$PelmoraFrames'],
  pelmora_web_present: function() {
    // Asyncify calls this again when the game resumes, so every effect
    // belongs inside handleAsync, which runs it once.
    return Asyncify.handleAsync(() => {
      PelmoraFrames.applyPendingClear();
      if (Pelmora.target === Pelmora.back) Pelmora.screen.drawImage(Pelmora.back.canvas, 0, 0);
      // The notice of what the page waits for stays until the first frame shows.
      if (!PelmoraFrames.shown) {
        PelmoraFrames.shown = true;
        Pelmora.say();
        Pelmora.notice(null);
      }
      // The next animation frame is the display's next vertical blank.
      return new Promise(resolve => requestAnimationFrame(() => resolve()));
    });
  },

  pelmora_web_fill_rect__deps: ['$Pelmora', '$PelmoraFrames'],
  pelmora_web_fill_rect: function(x, y, w, h, r, g, b) {
    PelmoraFrames.applyPendingClear();
    Pelmora.target.fillStyle = `rgb(${r},${g},${b})`;
    Pelmora.target.fillRect(x, y, w, h);
  },

  pelmora_web_draw_text__deps: ['$Pelmora', '$PelmoraFrames', '$PelmoraFont'],
  pelmora_web_draw_text: function(text, x, y, r, g, b) {
    PelmoraFrames.applyPendingClear();
    PelmoraFont.write(Pelmora.target, UTF8ToString(text), x, y, r, g, b);
  },
});
