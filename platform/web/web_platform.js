// The page's side of the browser's platform layer: the canvas and its back
// buffer, pictures and their tinted copies, the font strike, the keys, the
// lock that keeps one copy playing, and the error box. The C++ side
// (platform/web/*.cpp) calls these; the functions marked async return to the
// browser while they wait (Asyncify) and are listed in ASYNCIFY_IMPORTS.
// Asyncify calls such a function a second time when the game resumes: all
// it does belongs inside Asyncify.handleAsync, which runs it only the first.

mergeInto(LibraryManager.library, {
  $Pelmora: {
    // The keys the game reads; the page must not scroll or act on them.
    GAME_KEYS: ['KeyZ', 'KeyX', 'ArrowLeft', 'ArrowRight'],

    context: function(width, height, opaque) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      return canvas.getContext('2d', {alpha: !opaque, willReadFrequently: !opaque});
    },

    say: function(text) {
      const status = document.getElementById('status');
      if (status) status.textContent = text;
    },

    active: function() {
      return document.visibilityState === 'visible' && document.hasFocus();
    },

    applyPendingClear: function() {
      if (!Pelmora.clearPending) return;
      Pelmora.clearPending = false;
      Pelmora.target.fillStyle = '#000';
      Pelmora.target.fillRect(0, 0, 640, 480);
    },

    releaseAllKeys: function() {
      Pelmora.held.fill(0);
    },

    // Holds the one-copy lock for as long as this page lives; false when
    // another tab of the site already holds it. A Web Lock where the page
    // has them (a secure context: https, or localhost); elsewhere tabs ask
    // each other on a BroadcastChannel, which stores nothing either.
    lock: async function() {
      if (navigator.locks) {
        return new Promise(resolve => {
          navigator.locks.request('pelmora-single-copy', {ifAvailable: true}, held => {
            resolve(held !== null);
            return held !== null ? new Promise(() => {}) : undefined;
          });
        });
      }
      if (typeof BroadcastChannel !== 'function') return true;  // no way to tell: let the player play
      return Pelmora.lockByAsking();
    },

    // A starting tab asks whether a tab plays, and plays if none says so
    // within ASK_MS. Two tabs starting at once each hear the other ask: the
    // one that drew the lower number gives way, so one of them plays.
    ASK_MS: 250,
    lockByAsking: function() {
      const channel = new BroadcastChannel('pelmora-single-copy');
      const mine = Math.random();
      let refused = false;
      channel.onmessage = event => {
        const message = event.data || {};
        if (message.playing || (message.asking && message.asking > mine)) refused = true;
      };
      channel.postMessage({asking: mine});
      return new Promise(resolve => setTimeout(() => {
        if (refused) {
          channel.close();
          resolve(false);
          return;
        }
        // Kept open while the page lives; answered until it closes.
        channel.onmessage = event => {
          if (event.data && event.data.asking) channel.postMessage({playing: true});
        };
        Pelmora.lockChannel = channel;
        resolve(true);
      }, Pelmora.ASK_MS));
    },

    // The 16-pixel strike of the font, made when the site was built: white
    // glyphs on clear pixels, without anti-aliasing.
    // The page begins to fetch and decode it as it opens (index.html), while
    // the game's code loads.
    loadFont: async function() {
      try {
        // A moment's trouble on the way would leave the game without its
        // texts for good: a failed first try is followed by one more.
        const loaded = (await window.pelmoraFont) || (await window.pelmoraFetchFont());
        const metrics = loaded[0], picture = loaded[1];
        Pelmora.glyphs = new Map(Object.entries(metrics.glyphs));
        Pelmora.fontHeight = metrics.height;
        Pelmora.font = Pelmora.context(picture.width, picture.height, false);
        Pelmora.font.drawImage(picture, 0, 0);
      } catch (e) {
        Pelmora.font = null;  // the game plays on; its texts are not drawn
      }
    },

    // Writes text with the strike from (x, y), onto a 2D context or, with
    // none, nowhere; how wide it comes out.
    write: function(target, text, x, y, r, g, b) {
      const from = x;
      const strike = target && Pelmora.font ? Pelmora.fontIn(r, g, b) : null;
      for (const character of text) {
        const glyph = Pelmora.glyphs && Pelmora.glyphs.get(character);
        if (glyph) {
          // (No destructuring: the minifier of Debian's Emscripten drops it.)
          const left = glyph[0], advance = glyph[1];
          if (strike) target.drawImage(strike, left, 0, advance, Pelmora.fontHeight, x, y, advance, Pelmora.fontHeight);
          x += advance;
        } else {
          // A character the strike does not hold leaves its cell empty.
          x += character.codePointAt(0) > 0x7F ? 16 : 8;
        }
      }
      return x - from;
    },

    fontIn: function(r, g, b) {
      const key = (r << 16) | (g << 8) | b;
      let coloured = Pelmora.colouredFonts.get(key);
      if (!coloured) {
        const source = Pelmora.font.canvas;
        coloured = Pelmora.context(source.width, source.height, false);
        coloured.drawImage(source, 0, 0);
        coloured.globalCompositeOperation = 'source-in';
        coloured.fillStyle = `rgb(${r},${g},${b})`;
        coloured.fillRect(0, 0, source.width, source.height);
        coloured = Pelmora.drawable(coloured.canvas, drawn => Pelmora.colouredFonts.set(key, drawn));
        Pelmora.colouredFonts.set(key, coloured);
      }
      return coloured;
    },

    // A copy of a picture with the tint applied once, made on first use and
    // kept; channels are scaled as the desktop scales them.
    tinted: function(picture, r, g, b) {
      const source = Pelmora.pictures[picture];
      if (r === 255 && g === 255 && b === 255) return source.drawn;
      const key = `${picture}:${r},${g},${b}`;
      let copy = Pelmora.tintedCopies.get(key);
      if (!copy) {
        const context = Pelmora.context(source.pixels.width, source.pixels.height, false);
        const pixels = new ImageData(new Uint8ClampedArray(source.data.data), source.data.width, source.data.height);
        const p = pixels.data;
        for (let i = 0; i < p.length; i += 4) {
          p[i] = (p[i] * r / 255) | 0;
          p[i + 1] = (p[i + 1] * g / 255) | 0;
          p[i + 2] = (p[i + 2] * b / 255) | 0;
        }
        context.putImageData(pixels, 0, 0);
        copy = Pelmora.drawable(context.canvas, drawn => Pelmora.tintedCopies.set(key, drawn));
        Pelmora.tintedCopies.set(key, copy);
      }
      return copy;
    },

    // What drawImage takes fastest: an ImageBitmap, made from the canvas
    // aside; the canvas serves until it is ready.
    drawable: function(canvas, ready) {
      createImageBitmap(canvas).then(ready, () => {});
      return canvas;
    },

    // A plain 32-bit BMP's fourth byte is reserved, and may hold anything;
    // browsers may take it for alpha. Such a picture is handed over with
    // masks that leave it out (a V3 header, BI_BITFIELDS, no alpha mask).
    withoutReservedByte: function(bytes) {
      const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      if (bytes.length < 54 || view.getUint16(0, true) !== 0x4D42 || view.getUint32(14, true) !== 40 ||
          view.getUint16(28, true) !== 32 || view.getUint32(30, true) !== 0) {
        return bytes;
      }
      const masks = new Uint8Array(16);
      new DataView(masks.buffer).setUint32(0, 0x00FF0000, true);
      new DataView(masks.buffer).setUint32(4, 0x0000FF00, true);
      new DataView(masks.buffer).setUint32(8, 0x000000FF, true);
      const out = new Uint8Array(bytes.length + 16);
      out.set(bytes.subarray(0, 54), 0);
      out.set(masks, 54);
      out.set(bytes.subarray(54), 70);
      const header = new DataView(out.buffer);
      header.setUint32(2, out.length, true);
      header.setUint32(10, view.getUint32(10, true) + 16, true);
      header.setUint32(14, 56, true);
      header.setUint32(30, 3, true);
      return out;
    },
  },

  pelmora_web_start__deps: ['$Pelmora'],
  pelmora_web_start: function(caption) {
    return Asyncify.handleAsync(async () => {
      if (!(await Pelmora.lock())) {
        Pelmora.say('Pelmora is already being played in another tab of this site. ' +
                    'It plays here once that tab is closed and this page is loaded again.');
        return -1;
      }
      // What the page cannot give is said, and the start fails as on the
      // desktop.
      const canvas = document.getElementById('screen');
      if (!canvas || !canvas.getContext) {
        Pelmora.say('Pelmora cannot start: this page has no canvas to draw the game on.');
        return -1;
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
        return -1;
      }
      document.title = UTF8ToString(caption);
      Pelmora.screen = screen;
      Pelmora.back = back;
      Pelmora.target = Pelmora.screen;
      Pelmora.pictures = [];
      Pelmora.requests = new Map();
      Pelmora.nextRequest = 0;
      Pelmora.tintedCopies = new Map();
      Pelmora.colouredFonts = new Map();
      Pelmora.keyCodes = new Map();
      Pelmora.held = new Uint8Array(256);
      Pelmora.ended = false;
      Pelmora.clearPending = false;
      Pelmora.shown = false;
      Pelmora.say('Loading the font…');
      await Pelmora.loadFont();

      Pelmora.onKey = event => {
        if (Pelmora.ended) return;
        const scanCode = Pelmora.keyCodes.get(event.code);
        if (scanCode) Pelmora.held[scanCode] = event.type === 'keydown' ? 1 : 0;
        if (Pelmora.GAME_KEYS.includes(event.code)) event.preventDefault();
      };
      Pelmora.onAway = () => Pelmora.releaseAllKeys();
      window.addEventListener('keydown', Pelmora.onKey);
      window.addEventListener('keyup', Pelmora.onKey);
      // A key let go while the page had no focus never comes up here.
      window.addEventListener('blur', Pelmora.onAway);
      document.addEventListener('visibilitychange', Pelmora.onAway);
      canvas.focus();
      return 0;
    });
  },

  pelmora_web_select_back_buffer__deps: ['$Pelmora'],
  pelmora_web_select_back_buffer: function() {
    Pelmora.target = Pelmora.back;
  },

  pelmora_web_end__deps: ['$Pelmora'],
  pelmora_web_end: function() {
    Pelmora.ended = true;
    window.removeEventListener('keydown', Pelmora.onKey);
    window.removeEventListener('keyup', Pelmora.onKey);
    Pelmora.pictures = [];
    Pelmora.tintedCopies = new Map();
    Pelmora.say('The game has ended. Load the page again to play again.');
  },

  pelmora_web_active__deps: ['$Pelmora'],
  pelmora_web_active: function() {
    return Pelmora.active() ? 1 : 0;
  },

  pelmora_web_wait_until_active__deps: ['$Pelmora'],
  pelmora_web_wait_until_active: function() {
    return Asyncify.handleAsync(() => new Promise(resolve => {
      const check = () => {
        if (!Pelmora.active()) return;
        window.removeEventListener('focus', check);
        document.removeEventListener('visibilitychange', check);
        resolve();
      };
      window.addEventListener('focus', check);
      document.addEventListener('visibilitychange', check);
    }));
  },

  pelmora_web_clear__deps: ['$Pelmora'],
  // Most frames begin with an opaque background over the whole screen,
  // which makes the clear work done twice: it waits to see.
  pelmora_web_clear: function() {
    Pelmora.clearPending = true;
    if (Pelmora.target === Pelmora.screen) Pelmora.applyPendingClear();
  },

  pelmora_web_present__deps: ['$Pelmora'],
  pelmora_web_present: function() {
    // Asyncify calls this again when the game resumes, so every effect
    // belongs inside handleAsync, which runs it once.
    return Asyncify.handleAsync(() => {
      Pelmora.applyPendingClear();
      if (Pelmora.target === Pelmora.back) Pelmora.screen.drawImage(Pelmora.back.canvas, 0, 0);
      // The notice of what the page waits for stays until the first frame shows.
      if (!Pelmora.shown) {
        Pelmora.shown = true;
        Pelmora.say('');
      }
      // The next animation frame is the display's next vertical blank.
      return new Promise(resolve => requestAnimationFrame(() => resolve()));
    });
  },

  pelmora_web_set_key__deps: ['$Pelmora'],
  pelmora_web_set_key: function(code, scanCode) {
    Pelmora.keyCodes.set(UTF8ToString(code), scanCode);
  },

  pelmora_web_copy_keys__deps: ['$Pelmora'],
  pelmora_web_copy_keys: function(keys) {
    HEAPU8.set(Pelmora.held, keys);
  },

  pelmora_web_fetch__deps: ['$Pelmora'],
  pelmora_web_fetch: function(path, size) {
    return Asyncify.handleAsync(async () => {
      const name = UTF8ToString(path);
      Pelmora.say(`Loading ${name}…`);
      let bytes;
      try {
        const response = await fetch(name);
        if (!response.ok) return -1;
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        return -1;
      }
      HEAPF64[size >> 3] = bytes.length;
      const request = Pelmora.nextRequest++;
      Pelmora.requests.set(request, bytes);
      return request;
    });
  },

  pelmora_web_take__deps: ['$Pelmora'],
  pelmora_web_take: function(request, to) {
    HEAPU8.set(Pelmora.requests.get(request), to);
    Pelmora.requests.delete(request);
  },

  pelmora_web_forget__deps: ['$Pelmora'],
  pelmora_web_forget: function(request) {
    Pelmora.requests.delete(request);
  },

  // A picture keeps its pixels (for its tinted copies) and a canvas of them,
  // and is drawn from an ImageBitmap once one is made.
  $PelmoraPicture__deps: ['$Pelmora'],
  $PelmoraPicture: function(pixels, opaque) {
    const context = Pelmora.context(pixels.width, pixels.height, false);
    context.putImageData(pixels, 0, 0);
    const picture = {pixels: context.canvas, data: pixels, drawn: null, opaque};
    picture.drawn = Pelmora.drawable(context.canvas, drawn => { picture.drawn = drawn; });
    Pelmora.pictures.push(picture);
    return Pelmora.pictures.length - 1;
  },

  pelmora_web_add_picture__deps: ['$PelmoraPicture'],
  pelmora_web_add_picture: function(rgba, width, height, opaque) {
    const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    return PelmoraPicture(pixels, opaque !== 0);
  },

  pelmora_web_decode__deps: ['$Pelmora', '$PelmoraPicture'],
  pelmora_web_decode: function(start, size, ownTransparency, width, height) {
    return Asyncify.handleAsync(async () => {
      let bytes = HEAPU8.slice(start, start + size);
      if (!ownTransparency) bytes = Pelmora.withoutReservedByte(bytes);
      let bitmap;
      try {
        bitmap = await createImageBitmap(new Blob([bytes]),
                                         {premultiplyAlpha: 'none', colorSpaceConversion: 'none'});
      } catch (e) {
        return -1;  // damaged, or not a picture after all
      }
      const context = Pelmora.context(bitmap.width, bitmap.height, false);
      context.drawImage(bitmap, 0, 0);
      bitmap.close();
      // Opaque: every pixel covers what lies under it. In a picture without
      // alpha of its own black is see-through, and nothing else.
      const pixels = context.getImageData(0, 0, context.canvas.width, context.canvas.height);
      // A pixel a word, alpha in the top byte (the canvas's bytes are RGBA,
      // and every browser here is little-endian).
      const words = new Uint32Array(pixels.data.buffer);
      let opaque = true;
      if (ownTransparency) {
        for (let i = 0; i < words.length && opaque; ++i) opaque = words[i] >>> 24 === 255;
      } else {
        for (let i = 0; i < words.length; ++i) {
          const rgb = words[i] & 0xFFFFFF;
          words[i] = rgb === 0 ? 0 : rgb | 0xFF000000;
          if (rgb === 0) opaque = false;
        }
      }
      HEAP32[width >> 2] = pixels.width;
      HEAP32[height >> 2] = pixels.height;
      return PelmoraPicture(pixels, opaque);
    });
  },

  pelmora_web_drop_picture__deps: ['$Pelmora'],
  pelmora_web_drop_picture: function(picture) {
    Pelmora.pictures[picture] = null;
  },

  pelmora_web_draw_picture__deps: ['$Pelmora'],
  pelmora_web_draw_picture: function(picture, sx, sy, w, h, x, y, r, g, b) {
    const covered = Pelmora.pictures[picture] && Pelmora.pictures[picture].opaque && x <= 0 && y <= 0 &&
                    x + w >= 640 && y + h >= 480;
    if (covered) Pelmora.clearPending = false;
    Pelmora.applyPendingClear();
    if (!Pelmora.pictures[picture]) return;
    Pelmora.target.drawImage(Pelmora.tinted(picture, r, g, b), sx, sy, w, h, x, y, w, h);
  },

  pelmora_web_fill_rect__deps: ['$Pelmora'],
  pelmora_web_fill_rect: function(x, y, w, h, r, g, b) {
    Pelmora.applyPendingClear();
    Pelmora.target.fillStyle = `rgb(${r},${g},${b})`;
    Pelmora.target.fillRect(x, y, w, h);
  },

  pelmora_web_draw_text__deps: ['$Pelmora'],
  pelmora_web_draw_text: function(text, x, y, r, g, b) {
    Pelmora.applyPendingClear();
    Pelmora.write(Pelmora.target, UTF8ToString(text), x, y, r, g, b);
  },

  pelmora_web_clock_offset: function() {
    return Math.floor(Math.random() * 0x80000000);
  },

  pelmora_web_message_box__deps: ['$Pelmora'],
  pelmora_web_message_box: function(text, caption) {
    return Asyncify.handleAsync(() => new Promise(resolve => {
      const box = document.getElementById('message-box');
      // Drawn with the game's own strike, so that a browser without a
      // Japanese font shows it all the same; said in words to a screen reader.
      const label = (canvas, words) => {
        canvas.setAttribute('aria-label', words);
        canvas.width = Pelmora.write(null, words, 0, 0, 0, 0, 0);
        canvas.height = Pelmora.fontHeight || 16;
        if (Pelmora.font) {
          Pelmora.write(canvas.getContext('2d'), words, 0, 0, 0, 0, 0);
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
