// The canvas back end of hosts/web/browser.h: images (from RGBA pixels, or
// decoded by the page from the asset folder's files), an image's part under
// an affine transform with an opacity and a tint, many tinted copies at
// once, text, filled rectangles and a wedge clip, on the 2D context of the
// page's <canvas id="game">.
mergeInto(LibraryManager.library, {
  $DefuseCanvas: {
    context: null,
    // By id: { source, width, height, tints: Map }; null once forgotten.
    images: [],
    freeIds: [],
    font: '',
    // A tint is kept as one copy of the image per colour, each channel
    // taken to 32 steps; this many copies an image at most, then they go.
    maxTints: 256,
    fallbackFamily: '"DejaVu Sans", Arial, Helvetica, sans-serif',

    ctx: function () {
      if (!DefuseCanvas.context) {
        DefuseCanvas.context = document.getElementById('game').getContext('2d', { alpha: false });
      }
      return DefuseCanvas.context;
    },

    surface: function (width, height) {
      var canvas = document.createElement('canvas');
      canvas.width = Math.max(1, width);
      canvas.height = Math.max(1, height);
      return canvas;
    },

    // opaque: every pixel is; the browser then copies it without blending.
    add: function (source, width, height, opaque) {
      var image = { source: source, width: width, height: height, opaque: !!opaque, tints: new Map(),
                    scaled: null, pending: null };
      if (DefuseCanvas.freeIds.length) {
        var id = DefuseCanvas.freeIds.pop();
        DefuseCanvas.images[id] = image;
        return id;
      }
      DefuseCanvas.images.push(image);
      return DefuseCanvas.images.length - 1;
    },

    // The image (or its scaled copy) multiplied by a colour, alpha kept.
    tinted: function (image, red, green, blue) {
      if (red >= 248 && green >= 248 && blue >= 248) return image.source;
      var key = ((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3);
      var copy = image.tints.get(key);
      if (copy) return copy;
      if (image.tints.size >= DefuseCanvas.maxTints) image.tints.clear();
      var w = image.source.width, h = image.source.height;
      copy = DefuseCanvas.surface(w, h);
      var c = copy.getContext('2d');
      c.drawImage(image.source, 0, 0);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + ((red >> 3) * 8 + 4) + ',' + ((green >> 3) * 8 + 4) + ',' + ((blue >> 3) * 8 + 4) + ')';
      c.fillRect(0, 0, w, h);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(image.source, 0, 0);
      image.tints.set(key, copy);
      return copy;
    },

    // Smoothing is set only when it changes: each setting costs the
    // browser as much as a draw.
    smoothing: true,
    smooth: function (ctx, on) {
      if (DefuseCanvas.smoothing === on) return;
      ctx.imageSmoothingEnabled = on;
      DefuseCanvas.smoothing = on;
    },

    // A scale an image is drawn at for a few draws in a row gets a copy of
    // the image at that scale: drawn pixel for pixel, unfiltered, a copy
    // costs the browser a fraction of a scaled draw (the frame's
    // backgrounds at a phone's device scale above all).
    steadyDraws: 3,
    near: function (a, b) {
      return Math.abs(a - b) <= 0.002 * Math.max(a, b);
    },
    scaledCopy: function (image, kx, ky) {
      var C = DefuseCanvas;
      var copy = image.scaled;
      if (copy && C.near(copy.kx, kx) && C.near(copy.ky, ky)) return copy;
      var p = image.pending;
      if (!p || !C.near(p.kx, kx) || !C.near(p.ky, ky)) {
        image.pending = { kx: kx, ky: ky, count: 1 };
        return null;
      }
      if (++p.count < C.steadyDraws) return null;
      image.pending = null;
      var w = Math.max(1, Math.round(image.width * kx)), h = Math.max(1, Math.round(image.height * ky));
      var surface = C.surface(w, h);
      var c = surface.getContext('2d', { alpha: !image.opaque });
      c.imageSmoothingQuality = 'high';
      c.drawImage(image.source, 0, 0, w, h);
      image.scaled = { kx: w / image.width, ky: h / image.height, source: surface, tints: new Map() };
      return image.scaled;
    },

    // The CSS font for a label's font file: the page's own face for a font
    // the asset folder holds, else the fallback.
    family: function (file) {
      var faces = Module['defuseFonts'] || {};
      var name = file.replace(/^.*[\/\\]/, '');
      return faces[name] ? '"' + faces[name] + '", ' + DefuseCanvas.fallbackFamily : DefuseCanvas.fallbackFamily;
    },

    setFont: function (c, file, size) {
      var font = size + 'px ' + DefuseCanvas.family(file);
      if (font !== DefuseCanvas.font) {
        c.font = font;
        DefuseCanvas.font = font;
      }
    },
  },

  web_canvas_begin__deps: ['$DefuseCanvas'],
  web_canvas_begin: function () {
    var c = DefuseCanvas.ctx();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.globalCompositeOperation = 'source-over';
    c.imageSmoothingEnabled = true;
    DefuseCanvas.smoothing = true;
    c.fillStyle = '#000';
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
    // A canvas whose size was set lost its state, its font among it.
    DefuseCanvas.font = '';
  },

  web_canvas_image_from_pixels__deps: ['$DefuseCanvas'],
  web_canvas_image_from_pixels: function (rgba, width, height) {
    var surface = DefuseCanvas.surface(width, height);
    var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
    var opaque = true;
    for (var i = 3; i < pixels.length && opaque; i += 4) opaque = pixels[i] === 255;
    surface.getContext('2d', { alpha: !opaque }).putImageData(new ImageData(pixels, width, height), 0, 0);
    return DefuseCanvas.add(surface, width, height, opaque);
  },

  web_canvas_image_from_file__deps: ['$DefuseCanvas'],
  web_canvas_image_from_file: function (path) {
    // The page decoded the asset folder's images, by file name.
    var decoded = (Module['defuseImages'] || {})[UTF8ToString(path).replace(/^.*\//, '')];
    if (!decoded) return -1;
    return DefuseCanvas.add(decoded, decoded.width, decoded.height);
  },

  web_canvas_forget__deps: ['$DefuseCanvas'],
  web_canvas_forget: function (id) {
    if (id < 0 || !DefuseCanvas.images[id]) return;
    DefuseCanvas.images[id] = null;
    DefuseCanvas.freeIds.push(id);
  },

  web_canvas_draw_image__deps: ['$DefuseCanvas'],
  web_canvas_draw_image: function (id, sx, sy, sw, sh, a, b, c, d, e, f, width, height, alpha, red, green, blue) {
    var image = DefuseCanvas.images[id];
    if (!image || !(sw > 0) || !(sh > 0) || !(alpha > 0)) return;
    var C = DefuseCanvas, ctx = C.ctx();
    ctx.globalAlpha = Math.min(1, alpha);
    // Upright: from a copy at its scale where there is one, pixel for pixel.
    if (b === 0 && c === 0 && a > 0 && d > 0) {
      var kx = (a * width) / sw, ky = (d * height) / sh;
      var x = Math.round(e), y = Math.round(f);
      var w = Math.round(e + a * width) - x, h = Math.round(f + d * height) - y;
      var exact = C.near(kx, 1) && C.near(ky, 1) ? image : C.scaledCopy(image, kx, ky);
      if (exact && w > 0 && h > 0) {
        var fx = exact === image ? 1 : exact.kx, fy = exact === image ? 1 : exact.ky;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        C.smooth(ctx, false);
        ctx.drawImage(C.tinted(exact, red, green, blue), sx * fx, sy * fy, sw * fx, sh * fy, x, y, w, h);
        return;
      }
    }
    ctx.setTransform(a, b, c, d, e, f);
    C.smooth(ctx, true);
    ctx.drawImage(C.tinted(image, red, green, blue), sx, sy, sw, sh, 0, 0, width, height);
  },

  web_canvas_draw_copies__deps: ['$DefuseCanvas'],
  web_canvas_draw_copies: function (id, copies, count) {
    var image = DefuseCanvas.images[id];
    if (!image) return;
    var ctx = DefuseCanvas.ctx();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    var at = copies >> 2;
    for (var i = 0; i < count; ++i, at += 7) {
      var side = HEAPF32[at + 2];
      // Made smaller, a soft image looks the same unfiltered, at a fraction
      // of the cost; made larger it would show its pixels.
      DefuseCanvas.smooth(ctx, side > image.width);
      ctx.globalAlpha = Math.min(1, HEAPF32[at + 6]);
      var source = DefuseCanvas.tinted(image, HEAPF32[at + 3], HEAPF32[at + 4], HEAPF32[at + 5]);
      ctx.drawImage(source, HEAPF32[at], HEAPF32[at + 1], side, side);
    }
  },

  web_canvas_fill_text__deps: ['$DefuseCanvas'],
  web_canvas_fill_text: function (text, font, size, align, a, b, c, d, e, f, alpha, red, green, blue) {
    if (!(alpha > 0)) return;
    var ctx = DefuseCanvas.ctx();
    ctx.setTransform(a, b, c, d, e, f);
    ctx.globalAlpha = Math.min(1, alpha);
    DefuseCanvas.setFont(ctx, UTF8ToString(font), size);
    ctx.textAlign = align === 0 ? 'left' : align === 2 ? 'right' : 'center';
    ctx.textBaseline = 'middle';
    ctx.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    ctx.fillText(UTF8ToString(text), 0, 0);
  },

  web_canvas_measure_text__deps: ['$DefuseCanvas'],
  web_canvas_measure_text: function (text, font, size) {
    var ctx = DefuseCanvas.ctx();
    DefuseCanvas.setFont(ctx, UTF8ToString(font), size);
    return ctx.measureText(UTF8ToString(text)).width;
  },

  web_canvas_fill_rect__deps: ['$DefuseCanvas'],
  web_canvas_fill_rect: function (x, y, width, height, red, green, blue, alpha) {
    var ctx = DefuseCanvas.ctx();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = Math.max(0, Math.min(1, alpha));
    ctx.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    ctx.fillRect(x, y, width, height);
  },

  web_canvas_clip_wedge__deps: ['$DefuseCanvas'],
  web_canvas_clip_wedge: function (a, b, c, d, e, f, cx, cy, radius, from, to) {
    var ctx = DefuseCanvas.ctx();
    ctx.save();
    ctx.setTransform(a, b, c, d, e, f);
    ctx.beginPath();
    ctx.moveTo(cx, cy);
    ctx.arc(cx, cy, radius, from, to, false);
    ctx.closePath();
    ctx.clip();
  },

  web_canvas_unclip__deps: ['$DefuseCanvas'],
  web_canvas_unclip: function () {
    DefuseCanvas.ctx().restore();
    DefuseCanvas.font = '';
  },

  web_canvas_stand_in__deps: ['$DefuseCanvas', '$DefuseStandIn'],
  web_canvas_stand_in: function (file, width, height, shape, tipX, tipY, area) {
    var painted = DefuseStandIn.paint(UTF8ToString(file), width, height, UTF8ToString(shape), tipX, tipY);
    for (var i = 0; i < 4; ++i) HEAPF32[(area >> 2) + i] = painted.area[i];
    return DefuseCanvas.add(painted.canvas, painted.canvas.width, painted.canvas.height, painted.opaque);
  },
});
