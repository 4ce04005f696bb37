// The game's pictures in the page: the files fetched from the site, the
// pictures made of the pixels the game's own decoder gave
// (web_picture_decode.cpp) or of what the browser decoded where that one
// cannot read the file, their tinted copies, and their drawing.

mergeInto(LibraryManager.library, {
  $PelmoraPictures__deps: ['$Pelmora', '$PelmoraFrames'],
  $PelmoraPictures: {
    pictures: null,  // by number: {pixels, data, drawn, opaque}, or null once dropped
    tintedCopies: null,
    requests: null,  // fetched files not yet taken, by request number
    nextRequest: 0,

    begin: function() {
      PelmoraPictures.pictures = [];
      PelmoraPictures.tintedCopies = new Map();
      PelmoraPictures.requests = new Map();
    },

    end: function() {
      PelmoraPictures.pictures = [];
      PelmoraPictures.tintedCopies = new Map();
    },

    // A picture keeps its pixels (for its tinted copies) and a canvas of
    // them, and is drawn from an ImageBitmap once one is made; its number.
    add: function(pixels, opaque) {
      const context = Pelmora.context(pixels.width, pixels.height, false);
      context.putImageData(pixels, 0, 0);
      const picture = {pixels: context.canvas, data: pixels, drawn: null, opaque};
      picture.drawn = Pelmora.drawable(context.canvas, drawn => { picture.drawn = drawn; });
      PelmoraPictures.pictures.push(picture);
      return PelmoraPictures.pictures.length - 1;
    },

    // A copy of a picture with the tint applied once, made on first use and
    // kept; channels are scaled as the desktop scales them.
    tinted: function(number, r, g, b) {
      const source = PelmoraPictures.pictures[number];
      if (r === 255 && g === 255 && b === 255) return source.drawn;
      const key = `${number}:${r},${g},${b}`;
      let copy = PelmoraPictures.tintedCopies.get(key);
      if (!copy) {
        const context = Pelmora.context(source.pixels.width, source.pixels.height, false);
        const pixels = new ImageData(source.data.width, source.data.height);
        // A pixel a word, red in the low byte (every browser here is
        // little-endian), each channel through a table of its 256 values.
        const from = new Uint32Array(source.data.data.buffer), to = new Uint32Array(pixels.data.buffer);
        const scaled = t => Uint32Array.from({length: 256}, (_, c) => (c * t / 255) | 0);
        const red = scaled(r), green = scaled(g), blue = scaled(b);
        for (let i = 0; i < from.length; ++i) {
          const w = from[i];
          to[i] = (w & 0xFF000000) | (blue[(w >>> 16) & 0xFF] << 16) | (green[(w >>> 8) & 0xFF] << 8) | red[w & 0xFF];
        }
        context.putImageData(pixels, 0, 0);
        copy = Pelmora.drawable(context.canvas, drawn => PelmoraPictures.tintedCopies.set(key, drawn));
        PelmoraPictures.tintedCopies.set(key, copy);
      }
      return copy;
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

  pelmora_web_fetch__deps: ['$Pelmora', '$PelmoraPictures'],
  pelmora_web_fetch: function(path, size) {
    return Asyncify.handleAsync(async () => {
      const name = UTF8ToString(path);
      Pelmora.say('loadingFile', name);
      let bytes;
      try {
        // Fetched as the page opened (web_start.js), where it is one of the
        // site's pictures.
        const response = await window.pelmoraFetched(name);
        if (!response.ok) return -1;
        bytes = new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        return -1;
      }
      HEAPF64[size >> 3] = bytes.length;
      const request = PelmoraPictures.nextRequest++;
      PelmoraPictures.requests.set(request, bytes);
      return request;
    });
  },

  pelmora_web_take__deps: ['$PelmoraPictures'],
  pelmora_web_take: function(request, to) {
    HEAPU8.set(PelmoraPictures.requests.get(request), to);
    PelmoraPictures.requests.delete(request);
  },

  pelmora_web_forget__deps: ['$PelmoraPictures'],
  pelmora_web_forget: function(request) {
    PelmoraPictures.requests.delete(request);
  },

  pelmora_web_add_picture__deps: ['$PelmoraPictures'],
  pelmora_web_add_picture: function(rgba, width, height, opaque) {
    const pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    return PelmoraPictures.add(pixels, opaque !== 0);
  },

  pelmora_web_decode__deps: ['$Pelmora', '$PelmoraPictures'],
  pelmora_web_decode: function(start, size, ownTransparency, width, height) {
    return Asyncify.handleAsync(async () => {
      let bytes = HEAPU8.slice(start, start + size);
      if (!ownTransparency) bytes = PelmoraPictures.withoutReservedByte(bytes);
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
      return PelmoraPictures.add(pixels, opaque);
    });
  },

  pelmora_web_drop_picture__deps: ['$PelmoraPictures'],
  pelmora_web_drop_picture: function(number) {
    PelmoraPictures.pictures[number] = null;
  },

  pelmora_web_draw_picture__deps: ['$Pelmora', '$PelmoraPictures', '$PelmoraFrames'],
  pelmora_web_draw_picture: function(number, sx, sy, w, h, x, y, r, g, b) {
    const picture = PelmoraPictures.pictures[number];
    if (picture && picture.opaque && x <= 0 && y <= 0 && x + w >= 640 && y + h >= 480) {
      PelmoraFrames.clearPending = false;
    }
    PelmoraFrames.applyPendingClear();
    if (!picture) return;
    Pelmora.target.drawImage(PelmoraPictures.tinted(number, r, g, b), sx, sy, w, h, x, y, w, h);
  },
});
