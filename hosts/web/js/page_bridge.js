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

  web_place_canvas: function (x, y, width, height) {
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
    if (Module['onCanvasPlaced']) Module['onCanvasPlaced'](x, y, width, height);
  },

  web_frame_drawn: function () {
    if (Module['onFrameDrawn']) Module['onFrameDrawn']();
  },

  // localStorage for the settings (hosts/web/local_storage.h). Storage
  // that is disabled or refused to the page throws even as
  // window.localStorage is looked up, so that is inside every try too.
  $DefuseStorage__deps: ['$DefusePage'],
  $DefuseStorage: {
    DONE: 0,
    MISSING: 1,
    FULL: 2,
    FAILED: 3,
    NO_NAME: 4,
    // A quota error, by its name, or by the legacy codes of older browsers.
    isFull: function (error) {
      return !!error && (error.name === 'QuotaExceededError' || error.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                         error.code === 22 || error.code === 1014);
    },
    failure: function (error, why) {
      if (DefuseStorage.isFull(error)) return DefuseStorage.FULL;
      HEAP32[why >> 2] = DefusePage.newString(DefusePage.reason(error));
      return DefuseStorage.FAILED;
    },
  },

  web_storage_read__deps: ['$DefuseStorage'],
  web_storage_read: function (key, text, why) {
    HEAP32[text >> 2] = 0;
    HEAP32[why >> 2] = 0;
    try {
      var found = window.localStorage.getItem(UTF8ToString(key));
      if (found === null) return DefuseStorage.MISSING;
      HEAP32[text >> 2] = DefusePage.newString(found);
      return DefuseStorage.DONE;
    } catch (error) {
      return DefuseStorage.failure(error, why);
    }
  },

  web_storage_write__deps: ['$DefuseStorage'],
  web_storage_write: function (key, text, why) {
    HEAP32[why >> 2] = 0;
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
      return DefuseStorage.DONE;
    } catch (error) {
      return DefuseStorage.failure(error, why);
    }
  },

  // The copy is made before the text goes: a copy that fails leaves the
  // text where it was.
  web_storage_move_aside__deps: ['$DefuseStorage'],
  web_storage_move_aside: function (key, last, where, why) {
    HEAP32[where >> 2] = 0;
    HEAP32[why >> 2] = 0;
    try {
      var storage = window.localStorage;
      var name = UTF8ToString(key);
      var text = storage.getItem(name);
      if (text === null) return DefuseStorage.MISSING;
      var aside = name + '.corrupt';
      for (var n = 1; storage.getItem(aside) !== null; ++n) {
        if (n > last) return DefuseStorage.NO_NAME;
        aside = name + '.corrupt.' + n;
      }
      storage.setItem(aside, text);
      storage.removeItem(name);
      HEAP32[where >> 2] = DefusePage.newString(aside);
      return DefuseStorage.DONE;
    } catch (error) {
      return DefuseStorage.failure(error, why);
    }
  },
});
