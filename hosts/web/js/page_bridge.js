// The page's side of hosts/web/browser.h: the URL, the console, the
// canvas's place in the viewport, the frames drawn and the browser's
// storage. The page itself (page/page.js) sets the Module hooks used here.
mergeInto(LibraryManager.library, {
  $DefusePage__deps: ['malloc'],
  $DefusePage: {
    // A string the C++ side frees.
    newString: function (text) {
      var size = lengthBytesUTF8(text) + 1;
      var at = _malloc(size);
      stringToUTF8(text, at, size);
      return at;
    },
    reason: function (error) {
      return String((error && (error.name ? error.name + ': ' + error.message : error.message)) || error);
    },
  },

  web_query_string__deps: ['$DefusePage'],
  web_query_string: function () {
    return DefusePage.newString(window.location.search || '');
  },

  web_console: function (level, text) {
    var line = UTF8ToString(text);
    var calls = [console.debug, console.info, console.warn, console.error, console.log];
    (calls[level] || console.log).call(console, line);
  },

  web_viewport_size: function (width, height) {
    HEAPF64[width >> 3] = window.innerWidth;
    HEAPF64[height >> 3] = window.innerHeight;
  },

  web_place_canvas: function (x, y, width, height, pixelWidth, pixelHeight) {
    var canvas = document.getElementById('game');
    var ratio = window.devicePixelRatio || 1;
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    var w = Math.max(1, Math.round(width * ratio));
    var h = Math.max(1, Math.round(height * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[pixelWidth >> 2] = w;
    HEAP32[pixelHeight >> 2] = h;
    if (Module['onCanvasPlaced']) Module['onCanvasPlaced'](x, y, width, height);
  },

  web_frame_drawn: function () {
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
  },

  web_storage_read__deps: ['$DefusePage'],
  web_storage_read: function (key, failed, why) {
    HEAP32[failed >> 2] = 0;
    HEAP32[why >> 2] = 0;
    try {
      var text = window.localStorage.getItem(UTF8ToString(key));
      return text === null ? 0 : DefusePage.newString(text);
    } catch (error) {
      HEAP32[failed >> 2] = 1;
      HEAP32[why >> 2] = DefusePage.newString(DefusePage.reason(error));
      return 0;
    }
  },

  web_storage_write__deps: ['$DefusePage'],
  web_storage_write: function (key, text, why) {
    HEAP32[why >> 2] = 0;
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return 1;
    } catch (error) {
      HEAP32[why >> 2] = DefusePage.newString(DefusePage.reason(error));
      return 0;
    }
  },
});
