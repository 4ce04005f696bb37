// The game's text in the page: the 16-pixel strike of its font, made when
// the site was built (white glyphs on clear pixels, without
// anti-aliasing), so that the text looks the same in every browser. The
// page begins to fetch and decode it as it opens (web_start.js), while the
// game's code loads.

mergeInto(LibraryManager.library, {
  $PelmoraFont__deps: ['$Pelmora'],
  $PelmoraFont: {
    glyphs: null,  // character: [left, advance]
    height: 0,
    strike: null,  // a 2D context holding the strike; null without one
    coloured: null,  // the strike in each colour asked for

    load: async function() {
      try {
        // A moment's trouble on the way would leave the game without its
        // texts for good: a failed first try is followed by one more.
        const loaded = (await window.pelmoraFont) || (await window.pelmoraFetchFont());
        const metrics = loaded[0], picture = loaded[1];
        PelmoraFont.glyphs = new Map(Object.entries(metrics.glyphs));
        PelmoraFont.height = metrics.height;
        PelmoraFont.strike = Pelmora.context(picture.width, picture.height, false);
        PelmoraFont.strike.drawImage(picture, 0, 0);
      } catch (e) {
        PelmoraFont.strike = null;  // the game plays on; its texts are not drawn
      }
      PelmoraFont.coloured = new Map();
    },

    // Writes text with the strike from (x, y), onto a 2D context or, with
    // none, nowhere; how wide it comes out.
    write: function(target, text, x, y, r, g, b) {
      const from = x;
      const strike = target && PelmoraFont.strike ? PelmoraFont.inColour(r, g, b) : null;
      const height = PelmoraFont.height;
      for (const character of text) {
        const glyph = PelmoraFont.glyphs && PelmoraFont.glyphs.get(character);
        if (glyph) {
          // (No destructuring: the minifier of Debian's Emscripten drops it.)
          const left = glyph[0], advance = glyph[1];
          if (strike) target.drawImage(strike, left, 0, advance, height, x, y, advance, height);
          x += advance;
        } else {
          // A character the strike does not hold leaves its cell empty.
          x += character.codePointAt(0) > 0x7F ? 16 : 8;
        }
      }
      return x - from;
    },

    // The strike in one colour, made on first use and kept.
    inColour: function(r, g, b) {
      const key = (r << 16) | (g << 8) | b;
      let coloured = PelmoraFont.coloured.get(key);
      if (!coloured) {
        const source = PelmoraFont.strike.canvas;
        coloured = Pelmora.context(source.width, source.height, false);
        coloured.drawImage(source, 0, 0);
        coloured.globalCompositeOperation = 'source-in';
        coloured.fillStyle = `rgb(${r},${g},${b})`;
        coloured.fillRect(0, 0, source.width, source.height);
        coloured = Pelmora.drawable(coloured.canvas, drawn => PelmoraFont.coloured.set(key, drawn));
        PelmoraFont.coloured.set(key, coloured);
      }
      return coloured;
    },
  },
});
