// Stand-ins of the images the asset folder lacks, painted on a canvas each:
// the picture of the image's manifest size that a player can play by, in
// the colour its name gives and the shape the manifest gives (the desktop
// window's design, hosts/desktop/stand_in.h): a filled rectangle with a
// darker outline and the name wrapped at underscores, a band (a wire), a
// frame, an ellipse, or a blade that ends at the point where a tool acts.
// Points are image pixels from the bottom left, y up.
//
// This painter stands in for the stand-in design the desktop will share
// with this host; until then the two paint the same shapes their own ways.
mergeInto(LibraryManager.library, {
  $DefuseStandIn: {
    colours: { red: [214, 38, 38], green: [34, 168, 58], blue: [40, 92, 226] },
    steel: [226, 229, 234],
    steelEdge: [28, 28, 32],
    outline: 2,
    family: '"DejaVu Sans", Arial, Helvetica, sans-serif',

    fnv1a: function (text) {
      var h = 2166136261;
      for (var i = 0; i < text.length; ++i) {
        h ^= text.charCodeAt(i) & 255;
        h = Math.imul(h, 16777619) >>> 0;
      }
      return h >>> 0;
    },

    hsv: function (hue, saturation, value) {
      var c = value * saturation;
      var h = (hue % 360) / 60;
      var x = c * (1 - Math.abs((h % 2) - 1));
      var rgb = [[c, x, 0], [x, c, 0], [0, c, x], [0, x, c], [x, 0, c], [c, 0, x]][Math.min(5, Math.floor(h))];
      var m = value - c;
      return rgb.map(function (v) { return Math.round((v + m) * 255); });
    },

    labelText: function (file) {
      var dot = file.lastIndexOf('.');
      return dot <= 0 ? file : file.substring(0, dot);
    },

    // The colour a file name names by one of its words, else a muted tone
    // of its own.
    fill: function (file) {
      var words = DefuseStandIn.labelText(file).toLowerCase().split(/[^a-z]+/);
      for (var i = 0; i < words.length; ++i) {
        if (DefuseStandIn.colours.hasOwnProperty(words[i])) return DefuseStandIn.colours[words[i]];
      }
      var h = DefuseStandIn.fnv1a(file);
      return DefuseStandIn.hsv(h % 360, 0.05 + (((h >>> 9) & 15) / 15) * 0.1, 0.36 + (((h >>> 13) & 31) / 31) * 0.26);
    },

    css: function (rgb) {
      return 'rgb(' + rgb[0] + ',' + rgb[1] + ',' + rgb[2] + ')';
    },

    parseShape: function (text) {
      var words = text.trim().split(/\s+/).filter(function (w) { return w.length; });
      if (!words.length) return { kind: 'rectangle' };
      var numbers = words.slice(1).map(Number);
      if (numbers.some(function (n) { return !isFinite(n); })) return { kind: 'rectangle' };
      var counts = { band: 5, frame: 1, ellipse: 0, blade: 2 };
      if (counts[words[0]] !== numbers.length) return { kind: 'rectangle' };
      return { kind: words[0], n: numbers };
    },

    // The name wrapped at underscores at the largest size from 12 to 8
    // pixels that fits; words give way from the front where none does.
    fitLabel: function (c, file, width, height) {
      var text = DefuseStandIn.labelText(file);
      var words = text.match(/[^_]*_|[^_]+$/g) || [];
      for (var drop = 0; drop < words.length; ++drop) {
        for (var size = 12; size >= 8; --size) {
          c.font = size + 'px ' + DefuseStandIn.family;
          var lines = [], line = '', fits = true;
          for (var i = drop; i < words.length && fits; ++i) {
            if (c.measureText(line + words[i]).width <= width) {
              line += words[i];
            } else if (!line.length || c.measureText(words[i]).width > width) {
              fits = false;
            } else {
              lines.push(line);
              line = words[i];
            }
          }
          if (line.length) lines.push(line);
          if (fits && lines.length && lines.length * Math.ceil(size * 1.2) <= height) return { size: size, lines: lines };
        }
      }
      return null;
    },

    label: function (c, file, x, y, width, height, centred) {
      if (width <= 0 || height <= 0) return;
      var fitted = DefuseStandIn.fitLabel(c, file, width, height);
      if (!fitted) return;
      var lineHeight = Math.ceil(fitted.size * 1.2);
      var blockHeight = lineHeight * fitted.lines.length;
      c.font = fitted.size + 'px ' + DefuseStandIn.family;
      c.fillStyle = '#fff';
      c.textBaseline = 'top';
      c.textAlign = centred ? 'center' : 'left';
      var top = centred ? y + (height - blockHeight) / 2 : y;
      for (var i = 0; i < fitted.lines.length; ++i) {
        c.fillText(fitted.lines[i], centred ? x + width / 2 : x, top + i * lineHeight);
      }
    },

    // Paints into a canvas over an area of the box; returns it with the
    // area (x, y from the bottom left, width, height).
    paint: function (file, w, h, shapeText, tipX, tipY) {
      var S = DefuseStandIn;
      var shape = S.parseShape(shapeText);
      var fill = S.fill(file);
      var edge = fill.map(function (v) { return v >> 1; });
      var x0 = 0, y0 = 0, x1 = w, y1 = h;
      if (shape.kind === 'band') {
        var reach = shape.n[4] / 2 + 1;
        x0 = Math.max(0, Math.floor(Math.min(shape.n[0], shape.n[2]) - reach));
        y0 = Math.max(0, Math.floor(Math.min(shape.n[1], shape.n[3]) - reach));
        x1 = Math.min(w, Math.ceil(Math.max(shape.n[0], shape.n[2]) + reach));
        y1 = Math.min(h, Math.ceil(Math.max(shape.n[1], shape.n[3]) + reach));
        if (x1 <= x0 || y1 <= y0) { x0 = 0; y0 = 0; x1 = 1; y1 = 1; }
      } else if (shape.kind === 'blade') {
        var ring = 7.5;
        x0 = Math.min(0, Math.floor(tipX - ring));
        y0 = Math.min(0, Math.floor(tipY - ring));
        x1 = Math.max(w, Math.ceil(tipX + ring));
        y1 = Math.max(h, Math.ceil(tipY + ring));
      }
      var canvas = document.createElement('canvas');
      canvas.width = x1 - x0;
      canvas.height = y1 - y0;
      // A rectangle covers its canvas: an opaque canvas is copied, not blended.
      var c = canvas.getContext('2d', { alpha: shape.kind !== 'rectangle' });
      // Image points to the canvas's pixels.
      var px = function (x) { return x - x0; };
      var py = function (y) { return y1 - y; };
      var o = S.outline, padX = o + 2, padY = o + 1;
      var boxLeft = px(0), boxTop = py(h);
      if (shape.kind === 'band') {
        var half = shape.n[4] / 2, rim = Math.min(1.5, half * 0.3);
        c.lineCap = 'round';
        c.beginPath();
        c.moveTo(px(shape.n[0]), py(shape.n[1]));
        c.lineTo(px(shape.n[2]), py(shape.n[3]));
        c.strokeStyle = S.css(edge);
        c.lineWidth = shape.n[4];
        c.stroke();
        c.strokeStyle = S.css(fill);
        c.lineWidth = Math.max(0.5, shape.n[4] - 2 * rim);
        c.stroke();
      } else if (shape.kind === 'frame') {
        var depth = Math.min(shape.n[0], Math.min(w, h) / 2);
        c.fillStyle = S.css(edge);
        c.beginPath();
        c.rect(boxLeft, boxTop, w, h);
        c.rect(boxLeft + depth, boxTop + depth, w - 2 * depth, h - 2 * depth);
        c.fill('evenodd');
        if (depth > 2 * o) {
          c.fillStyle = S.css(fill);
          c.beginPath();
          c.rect(boxLeft + o, boxTop + o, w - 2 * o, h - 2 * o);
          c.rect(boxLeft + depth - o, boxTop + depth - o, w - 2 * (depth - o), h - 2 * (depth - o));
          c.fill('evenodd');
        }
        S.label(c, file, boxLeft + padX, boxTop + padY, w - 2 * padX, depth - o - padY, false);
      } else if (shape.kind === 'ellipse') {
        c.fillStyle = S.css(edge);
        c.beginPath();
        c.ellipse(boxLeft + w / 2, boxTop + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
        c.fill();
        c.fillStyle = S.css(fill);
        c.beginPath();
        c.ellipse(boxLeft + w / 2, boxTop + h / 2, Math.max(0, w / 2 - o), Math.max(0, h / 2 - o), 0, 0, 2 * Math.PI);
        c.fill();
        var iw = Math.floor(w / Math.SQRT2), ih = Math.floor(h / Math.SQRT2);
        S.label(c, file, boxLeft + (w - iw) / 2 + 2, boxTop + (h - ih) / 2 + 1, iw - 4, ih - 2, true);
      } else {
        c.fillStyle = S.css(edge);
        c.fillRect(boxLeft, boxTop, w, h);
        c.fillStyle = S.css(fill);
        c.fillRect(boxLeft + o, boxTop + o, w - 2 * o, h - 2 * o);
        // A blade runs through the middle: the label keeps above it.
        var labelHeight = shape.kind === 'blade' ? Math.floor(h / 2) - 7 - padY : h - 2 * padY;
        S.label(c, file, boxLeft + padX, boxTop + padY, w - 2 * padX, labelHeight, false);
      }
      if (shape.kind === 'blade') S.blade(c, px(w / 2), py(h / 2), px(tipX), py(tipY));
      return { canvas: canvas, area: [x0, y0, x1 - x0, y1 - y0], opaque: shape.kind === 'rectangle' };
    },

    // Steel tapering from the middle to the tip, a dark ring around the tip
    // and a steel dot on it: the point to aim with.
    blade: function (c, mx, my, tx, ty) {
      var S = DefuseStandIn;
      var dx = tx - mx, dy = ty - my, length = Math.hypot(dx, dy);
      if (length > 5.5) {
        var nx = -dy / length, ny = dx / length;
        c.beginPath();
        c.moveTo(mx + nx * 7, my + ny * 7);
        c.lineTo(tx + nx * 1.5, ty + ny * 1.5);
        c.lineTo(tx - nx * 1.5, ty - ny * 1.5);
        c.lineTo(mx - nx * 7, my - ny * 7);
        c.closePath();
        c.fillStyle = S.css(S.steel);
        c.fill();
        c.strokeStyle = S.css(S.steelEdge);
        c.lineWidth = 1.2;
        c.stroke();
      }
      c.beginPath();
      c.arc(tx, ty, 4.5, 0, 2 * Math.PI);
      c.strokeStyle = S.css(S.steelEdge);
      c.lineWidth = 2;
      c.stroke();
      c.beginPath();
      c.arc(tx, ty, 1.5, 0, 2 * Math.PI);
      c.fillStyle = S.css(S.steel);
      c.fill();
    },
  },
});
