// The canvas back end of hosts/web/browser.h: images (from RGBA pixels, or
// decoded by the page from the asset folder's files), an image's part over
// a parallelogram with an opacity and a tint, many tinted squares of one
// image at once, filled rectangles, a polygon clip, and text (a label's
// lines as an image; the stand-ins' names measured and as pixels), on the
// 2D context of the page's <canvas id="game">. Every position is in canvas
// pixels from the game area's top left corner.
mergeInto(LibraryManager.library, {
  $DefuseCanvas: {
    context: null,
    // By id: { source, width, height, opaque, tints: Map, scaled, pending };
    // null once forgotten.
    images: [],
    freeIds: [],
    // The game area: its corner, and whether drawing is clipped to it.
    areaX: 0,
    areaY: 0,
    clipped: false,
    // A tint is kept as one copy of the image per colour, each channel
    // taken to 32 steps; this many copies an image at most, then they go.
    maxTints: 256,
    // The stand-ins' names and labels whose font the site lacks: the
    // desktop's DejaVu Sans where the browser has it.
    fallbackFamily: '"DejaVu Sans", Verdana, Arial, Helvetica, sans-serif',
    // What a font that cannot write a text measures: wider than any label.
    noFontWidth: 1 << 20,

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

    // Smoothing and the transform are set only when they change: each
    // setting costs the browser as much as a draw.
    smoothing: true,
    smooth: function (ctx, on) {
      if (DefuseCanvas.smoothing === on) return;
      ctx.imageSmoothingEnabled = on;
      DefuseCanvas.smoothing = on;
    },
    // The context's state as the page last set it, after a restore.
    forgetState: function (ctx) {
      DefuseCanvas.smoothing = ctx.imageSmoothingEnabled;
    },
    // Canvas pixels from the game area's corner, upright.
    upright: function (ctx) {
      ctx.setTransform(1, 0, 0, 1, DefuseCanvas.areaX, DefuseCanvas.areaY);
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

    // The CSS font of a label's font file: the page's own face for a font
    // the asset folder holds, else the fallback.
    family: function (file) {
      var faces = Module['defuseFonts'] || {};
      var name = file.replace(/^.*[\/\\]/, '');
      return faces[name] ? '"' + faces[name] + '", ' + DefuseCanvas.fallbackFamily : DefuseCanvas.fallbackFamily;
    },

    // A context of its own for measuring and writing text, and a font's
    // line in whole pixels: the ascent above the baseline, the descent
    // below, the skip from one line to the next and the height a line
    // takes. The browser rounds a font's metrics to whole pixels at each
    // size; they are taken at a large size and rounded up, as a font
    // rasteriser rounds them, so a line stands where the desktop's does.
    textContext: null,
    ratios: null,
    measuring: function (font) {
      var C = DefuseCanvas;
      if (!C.textContext) C.textContext = C.surface(1, 1).getContext('2d');
      if (C.textContext.font !== font) C.textContext.font = font;
      return C.textContext;
    },
    line: function (family, size) {
      var C = DefuseCanvas;
      if (!C.ratios) C.ratios = new Map();
      var ratio = C.ratios.get(family);
      if (!ratio) {
        var m = C.measuring('2048px ' + family).measureText('Mg');
        ratio = { ascent: m.fontBoundingBoxAscent / 2048, descent: m.fontBoundingBoxDescent / 2048 };
        if (!(ratio.ascent > 0) || !(ratio.descent >= 0)) ratio = { ascent: 0.93, descent: 0.24 };
        C.ratios.set(family, ratio);
      }
      var ascent = Math.ceil(ratio.ascent * size), descent = Math.ceil(ratio.descent * size);
      var skip = Math.ceil((ratio.ascent + ratio.descent) * size);
      return { ascent: ascent, descent: descent, skip: skip, height: Math.max(skip, ascent + descent) };
    },
    width: function (font, text) {
      return Math.ceil(DefuseCanvas.measuring(font).measureText(text).width);
    },
    // A label's lines: its own, each wrapped at spaces to at most wrap
    // pixels when wrap is above 0 (a word longer than that stands alone).
    wrapped: function (font, text, wrap) {
      var C = DefuseCanvas, out = [];
      text.split('\n').forEach(function (line) {
        if (!(wrap > 0) || C.width(font, line) <= wrap) {
          out.push(line);
          return;
        }
        var now = '';
        line.split(' ').forEach(function (word) {
          var next = now ? now + ' ' + word : word;
          if (now && C.width(font, next) > wrap) {
            out.push(now);
            now = word;
          } else {
            now = next;
          }
        });
        out.push(now);
      });
      return out;
    },
    // White text on a transparent canvas of its own, lines aligned (0
    // left, 1 centre, 2 right) within the widest.
    written: function (family, size, lines, align, width) {
      var C = DefuseCanvas, line = C.line(family, size), font = size + 'px ' + family;
      var surface = C.surface(width, (lines.length - 1) * line.skip + line.ascent + line.descent);
      var c = surface.getContext('2d');
      c.font = font;
      c.fillStyle = '#fff';
      c.textBaseline = 'alphabetic';
      c.textAlign = align === 2 ? 'right' : align === 1 ? 'center' : 'left';
      var x = align === 2 ? width : align === 1 ? width / 2 : 0;
      lines.forEach(function (text, i) { c.fillText(text, x, i * line.skip + line.ascent); });
      return surface;
    },
  },

  web_canvas_size: function (width, height) {
    var canvas = document.getElementById('game');
    HEAP32[width >> 2] = canvas.width;
    HEAP32[height >> 2] = canvas.height;
  },

  web_canvas_begin__deps: ['$DefuseCanvas'],
  web_canvas_begin: function () {
    var C = DefuseCanvas, c = C.ctx();
    if (C.clipped) c.restore();
    C.clipped = false;
    C.areaX = C.areaY = 0;
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.globalAlpha = 1;
    c.globalCompositeOperation = 'source-over';
    c.imageSmoothingEnabled = true;
    C.smoothing = true;
    c.fillStyle = '#000';
    c.fillRect(0, 0, c.canvas.width, c.canvas.height);
  },

  web_canvas_set_area__deps: ['$DefuseCanvas'],
  web_canvas_set_area: function (x, y, width, height) {
    var C = DefuseCanvas, c = C.ctx();
    if (C.clipped) {
      c.restore();
      C.forgetState(c);
    }
    C.areaX = x;
    C.areaY = y;
    // The canvas is the game area in the page: a clip only where it is not.
    C.clipped = x > 0 || y > 0 || width < c.canvas.width || height < c.canvas.height;
    if (!C.clipped) return;
    c.save();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.beginPath();
    c.rect(x, y, width, height);
    c.clip();
  },

  web_canvas_end__deps: ['$DefuseCanvas'],
  web_canvas_end: function () {
    var C = DefuseCanvas, c = C.ctx();
    if (C.clipped) {
      c.restore();
      C.forgetState(c);
    }
    C.clipped = false;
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
  web_canvas_image_from_file: function (path, width, height) {
    // The page decoded the asset folder's images, by file name.
    var decoded = (Module['defuseImages'] || {})[UTF8ToString(path).replace(/^.*\//, '')];
    if (!decoded) return -1;
    HEAP32[width >> 2] = decoded.width;
    HEAP32[height >> 2] = decoded.height;
    return DefuseCanvas.add(decoded, decoded.width, decoded.height);
  },

  web_canvas_forget__deps: ['$DefuseCanvas'],
  web_canvas_forget: function (id) {
    if (id < 0 || !DefuseCanvas.images[id]) return;
    DefuseCanvas.images[id] = null;
    DefuseCanvas.freeIds.push(id);
  },

  web_canvas_draw_image__deps: ['$DefuseCanvas'],
  web_canvas_draw_image: function (id, u0, v0, u1, v1, a, b, c, d, e, f, alpha, red, green, blue) {
    var C = DefuseCanvas, image = C.images[id];
    if (!image || !(alpha > 0)) return;
    var sx = u0 * image.width, sy = v0 * image.height;
    var sw = (u1 - u0) * image.width, sh = (v1 - v0) * image.height;
    if (!(sw > 0) || !(sh > 0)) return;
    var ctx = C.ctx();
    ctx.globalAlpha = Math.min(1, alpha);
    e += C.areaX;
    f += C.areaY;
    // Upright: from a copy at its scale where there is one, pixel for pixel.
    if (b === 0 && c === 0 && a > 0 && d > 0) {
      var kx = a / sw, ky = d / sh;
      var x = Math.round(e), y = Math.round(f);
      var w = Math.round(e + a) - x, h = Math.round(f + d) - y;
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
    ctx.drawImage(C.tinted(image, red, green, blue), sx, sy, sw, sh, 0, 0, 1, 1);
  },

  web_canvas_draw_copies__deps: ['$DefuseCanvas'],
  web_canvas_draw_copies: function (id, copies, count) {
    var C = DefuseCanvas, image = C.images[id];
    if (!image) return;
    var ctx = C.ctx();
    C.upright(ctx);
    var at = copies >> 2;
    for (var i = 0; i < count; ++i, at += 8) {
      var width = HEAPF32[at + 2], height = HEAPF32[at + 3];
      // Made smaller, a soft image looks the same unfiltered, at a fraction
      // of the cost; made larger it would show its pixels.
      C.smooth(ctx, width > image.width);
      ctx.globalAlpha = Math.min(1, HEAPF32[at + 7]);
      var source = C.tinted(image, HEAPF32[at + 4], HEAPF32[at + 5], HEAPF32[at + 6]);
      ctx.drawImage(source, HEAPF32[at], HEAPF32[at + 1], width, height);
    }
  },

  web_canvas_fill_rect__deps: ['$DefuseCanvas'],
  web_canvas_fill_rect: function (x, y, width, height, red, green, blue, alpha) {
    var C = DefuseCanvas, ctx = C.ctx();
    C.upright(ctx);
    ctx.globalAlpha = Math.max(0, Math.min(1, alpha));
    ctx.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    ctx.fillRect(x, y, width, height);
  },

  web_canvas_clip_polygon__deps: ['$DefuseCanvas'],
  web_canvas_clip_polygon: function (points, count) {
    var C = DefuseCanvas, ctx = C.ctx();
    ctx.save();
    C.upright(ctx);
    ctx.beginPath();
    var at = points >> 2;
    ctx.moveTo(HEAPF32[at], HEAPF32[at + 1]);
    for (var i = 1; i < count; ++i) ctx.lineTo(HEAPF32[at + 2 * i], HEAPF32[at + 2 * i + 1]);
    ctx.closePath();
    ctx.clip();
  },

  web_canvas_unclip__deps: ['$DefuseCanvas'],
  web_canvas_unclip: function () {
    var ctx = DefuseCanvas.ctx();
    ctx.restore();
    DefuseCanvas.forgetState(ctx);
  },

  web_canvas_make_text__deps: ['$DefuseCanvas'],
  web_canvas_make_text: function (text, fontFile, size, wrap, align, width, height) {
    var C = DefuseCanvas;
    var family = C.family(UTF8ToString(fontFile)), font = size + 'px ' + family;
    var lines = C.wrapped(font, UTF8ToString(text), wrap);
    var w = 1;
    lines.forEach(function (line) { w = Math.max(w, C.width(font, line)); });
    var surface = C.written(family, size, lines, align, w);
    HEAP32[width >> 2] = surface.width;
    HEAP32[height >> 2] = surface.height;
    return C.add(surface, surface.width, surface.height, false);
  },

  web_canvas_text_width__deps: ['$DefuseCanvas'],
  web_canvas_text_width: function (text, size) {
    return DefuseCanvas.width(size + 'px ' + DefuseCanvas.fallbackFamily, UTF8ToString(text));
  },

  web_canvas_line_height__deps: ['$DefuseCanvas'],
  web_canvas_line_height: function (size) {
    return DefuseCanvas.line(DefuseCanvas.fallbackFamily, size).height;
  },

  web_canvas_text_pixels__deps: ['$DefuseCanvas'],
  web_canvas_text_pixels: function (text, size, out, width, height) {
    var C = DefuseCanvas;
    var surface = C.written(C.fallbackFamily, size, [UTF8ToString(text)], 0, width);
    var c = surface.getContext('2d', { willReadFrequently: true });
    var rows = Math.min(height, surface.height);
    var pixels = c.getImageData(0, 0, width, rows).data;
    // White, its alpha the glyphs' coverage.
    for (var i = 0; i < pixels.length; i += 4) {
      HEAPU8[out + i] = HEAPU8[out + i + 1] = HEAPU8[out + i + 2] = 255;
      HEAPU8[out + i + 3] = pixels[i + 3];
    }
    return 1;
  },
});
