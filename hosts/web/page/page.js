// The page around the game: it says it is loading, loads the site's asset
// folder into the game's memory file system (the files its index lists;
// images and fonts decoded on the way, known by their file names), starts the compiled game (defuse.js
// and defuse.wasm, beside this page), says in words when that fails, keeps
// window.defuse for tests and measures, and offers fullscreen where the
// browser allows it. Every URL is relative to the page, so the site works
// at any path of any static server.
(function () {
  'use strict';

  var DESIGN_WIDTH = 1024;
  var DESIGN_HEIGHT = 768;
  // Where the game looks for its assets in its memory file system: a program
  // whose file cannot be told finds them in share/defuse from its working
  // folder, which is the root here (hosts/common/asset_folder.h).
  var ASSET_FOLDER = '/share/defuse';
  var IMAGE = /\.(png|jpe?g|webp|gif)$/i;
  var FONT = /\.(ttf|otf|woff2?)$/i;

  var root = document.documentElement;
  var status = document.getElementById('status');
  var canvas = document.getElementById('game');
  var screenArea = document.getElementById('screen');
  var fullscreenButton = document.getElementById('fullscreen');

  var defuse = (window.defuse = {
    frames: 0,
    firstFrameAt: undefined,
    // A design point (origin bottom left, y up) to CSS client pixels.
    designToClient: function (x, y) {
      var box = canvas.getBoundingClientRect();
      return {
        x: box.left + (x / DESIGN_WIDTH) * box.width,
        y: box.top + ((DESIGN_HEIGHT - y) / DESIGN_HEIGHT) * box.height,
      };
    },
  });

  // The page's own failure, in words: the game could not start, or (once
  // it ran) it stopped.
  function fail(reason) {
    if (root.dataset.state === 'failed') return;
    var started = root.dataset.state === 'running';
    root.dataset.state = 'failed';
    var words = (started ? 'The game stopped: ' : 'This browser could not start the game: ') + reason;
    status.textContent = words;
    console.error('defuse: ' + words);
  }

  // The runtime throws its abort on after telling the page, into a promise
  // nobody waits on: once the page has said why the game failed, that is
  // the same failure said again, as an uncaught error.
  window.addEventListener('unhandledrejection', function (event) {
    if (root.dataset.state === 'failed') event.preventDefault();
  });

  function reasonOf(error) {
    if (!error) return 'an unknown error';
    if (error.message) return error.message;
    return String(error);
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('it cannot run WebAssembly.');
    return;
  }

  // No long-press menu, no pinch, no double-tap zoom over the game.
  ['contextmenu', 'gesturestart', 'dblclick', 'selectstart'].forEach(function (type) {
    screenArea.addEventListener(type, function (event) { event.preventDefault(); });
  });

  var assetBase = new URL('assets/', document.baseURI);

  function fetchBytes(name) {
    return fetch(new URL(name, assetBase)).then(function (response) {
      if (!response.ok) throw new Error('assets/' + name + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    });
  }

  // One asset into the file system, and decoded when it is an image or a
  // font; one the browser cannot decode is left to the game to report.
  function loadAsset(name, images, fonts) {
    return fetchBytes(name).then(function (bytes) {
      Module.FS.writeFile(ASSET_FOLDER + '/' + name, new Uint8Array(bytes));
      if (IMAGE.test(name) && typeof createImageBitmap === 'function') {
        return createImageBitmap(new Blob([bytes])).then(
          function (bitmap) { images[name] = bitmap; },
          function () {});
      }
      if (FONT.test(name) && typeof FontFace === 'function') {
        var family = 'defuse ' + name.replace(/\.[^.]*$/, '');
        return new FontFace(family, bytes).load().then(
          function (face) {
            document.fonts.add(face);
            fonts[name] = family;
          },
          function () {});
      }
      return undefined;
    });
  }

  function loadAssets() {
    Module.addRunDependency('defuse-assets');
    Module.FS.mkdirTree(ASSET_FOLDER);
    var images = (Module.defuseImages = {});
    var fonts = (Module.defuseFonts = {});
    fetchBytes('index.txt')
      .then(function (bytes) {
        var names = new TextDecoder().decode(bytes).split('\n').map(function (line) {
          return line.trim();
        }).filter(function (name) {
          return name && name.indexOf('/') < 0 && name !== '.' && name !== '..';
        });
        return Promise.all(names.map(function (name) { return loadAsset(name, images, fonts); }));
      })
      .then(function () {
        Module.removeRunDependency('defuse-assets');
      }, function (error) {
        fail("its files could not be loaded (" + reasonOf(error) + ').');
      });
  }

  function frameDrawn() {
    defuse.frames += 1;
    if (defuse.frames !== 1) return;
    defuse.firstFrameAt = performance.now();
    if (performance.mark) performance.mark('defuse-first-frame');
    root.dataset.state = 'running';
  }

  // --- fullscreen, where the browser allows it ---------------------------------
  var fullscreenElement = function () {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  };
  var canFullscreen = !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);

  // The button sits in a black bar wide enough to hold it; at the game's
  // own shape there is none, and no button.
  var placed = [0, 0, DESIGN_WIDTH, DESIGN_HEIGHT];
  function placeButton(x, y, width, height) {
    placed = [x, y, width, height];
    var side = 44, margin = 8;
    var right = window.innerWidth - (x + width);
    var show = canFullscreen && !fullscreenElement();
    if (show && right >= side + 2 * margin) {
      fullscreenButton.style.left = x + width + (right - side) / 2 + 'px';
      fullscreenButton.style.top = margin + 'px';
    } else if (show && y >= side + 2 * margin) {
      fullscreenButton.style.left = window.innerWidth - side - margin + 'px';
      fullscreenButton.style.top = (y - side) / 2 + 'px';
    } else {
      show = false;
    }
    fullscreenButton.hidden = !show;
  }

  ['fullscreenchange', 'webkitfullscreenchange'].forEach(function (type) {
    document.addEventListener(type, function () { placeButton.apply(null, placed); });
  });

  fullscreenButton.addEventListener('click', function () {
    var page = document.documentElement;
    var request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!request) return;
    var done = request.call(page, { navigationUI: 'hide' });
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (done && done.then) done.then(lock, function () {});
    else lock();
  });

  window.Module = {
    preRun: [loadAssets],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) {
      var started = root.dataset.state === 'running';
      fail((started ? '' : 'its WebAssembly would not run (') + reasonOf(what) + (started ? '.' : ').'));
    },
    onFrameDrawn: frameDrawn,
    onCanvasPlaced: placeButton,
  };

  var script = document.createElement('script');
  script.src = 'defuse.js';
  script.onerror = function () { fail('defuse.js could not be loaded.'); };
  document.body.appendChild(script);
})();
