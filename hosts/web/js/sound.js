// The sound back end of hosts/web/browser.h, on Web Audio. The asset
// folder's sounds are decoded as the game starts (on a context of their
// own, which needs no touch); the context that plays them is made at the
// first touch, click or key, since browsers start sound no sooner. Until
// then effects are dropped and the music waits.
mergeInto(LibraryManager.library, {
  $DefuseSound__deps: ['$FS', 'malloc', 'free'],
  $DefuseSound: {
    // Plain values only: emscripten writes this object out as text.
    extensions: '\\.(mp3|ogg|oga|wav|m4a|aac|flac|opus|webm)$',
    context: null,
    master: null,
    muted: false,
    buffers: {}, // by file name: an AudioBuffer, or null while decoding or when it cannot be
    effects: [],
    music: { file: '', loop: true, paused: false, volume: 1, source: null, gain: null, startedAt: 0, offset: 0 },

    decode: function (path) {
      var name = path.replace(/^.*\//, '');
      var bytes = FS.readFile(path);
      var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline) return;
      DefuseSound.buffers[name] = null;
      var offline = new Offline(2, 1, 44100);
      var done = function (buffer) {
        DefuseSound.buffers[name] = buffer;
        DefuseSound.startMusic();
      };
      var failed = function (error) {
        DefuseSound.unreadable(name, error ? String(error.message || error) : 'not a sound the browser can decode');
      };
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var promise = offline.decodeAudioData(copy, done, failed);
      if (promise && promise.catch) promise.catch(function () {});
    },

    unreadable: function (file, why) {
      var report = Module['_defuse_sound_unreadable'];
      if (!report) return;
      var strings = [file, why].map(function (text) {
        var size = lengthBytesUTF8(text) + 1;
        var at = _malloc(size);
        stringToUTF8(text, at, size);
        return at;
      });
      report(strings[0], strings[1]);
      strings.forEach(function (at) { _free(at); });
    },

    // At a touch, a click or a key: the context that plays, and the music.
    unlock: function () {
      if (navigator.userActivation && !navigator.userActivation.isActive) return;
      var S = DefuseSound;
      if (!S.context) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        S.context = new Context();
        S.master = S.context.createGain();
        S.master.gain.value = S.muted ? 0 : 1;
        S.master.connect(S.context.destination);
      }
      var started = S.context.state === 'running' ? Promise.resolve() : S.context.resume();
      if (started && started.then) started.then(S.startMusic, function () {});
    },

    running: function () {
      return DefuseSound.context && DefuseSound.context.state === 'running';
    },

    stopMusic: function () {
      var m = DefuseSound.music;
      if (!m.source) return;
      m.source.onended = null;
      try { m.source.stop(); } catch (e) {}
      m.source.disconnect();
      m.source = null;
    },

    // Plays the music the game last asked for, from where it stands.
    startMusic: function () {
      var S = DefuseSound, m = S.music;
      if (m.source || m.paused || !m.file || !S.running()) return;
      var buffer = S.buffers[m.file];
      if (!buffer) return;
      if (!m.gain) {
        m.gain = S.context.createGain();
        m.gain.connect(S.master);
      }
      m.gain.gain.value = m.volume;
      var source = S.context.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      source.connect(m.gain);
      var offset = m.offset % buffer.duration;
      source.start(0, offset);
      m.startedAt = S.context.currentTime - offset;
      source.onended = function () {
        if (m.source !== source) return;
        m.source = null;
        m.offset = 0;
        m.file = '';
      };
      m.source = source;
    },
  },

  web_sound_open__deps: ['$DefuseSound'],
  web_sound_open: function (folder, muted) {
    var S = DefuseSound;
    S.muted = !!muted;
    var dir = UTF8ToString(folder);
    var names = [];
    try { names = FS.readdir(dir); } catch (e) {}
    names.forEach(function (name) {
      if (new RegExp(S.extensions, 'i').test(name)) S.decode(dir + '/' + name);
    });
    ['touchend', 'mousedown', 'keydown', 'click'].forEach(function (type) {
      window.addEventListener(type, S.unlock, { capture: true, passive: true });
    });
  },

  web_sound_set_muted__deps: ['$DefuseSound'],
  web_sound_set_muted: function (muted) {
    var S = DefuseSound;
    S.muted = !!muted;
    if (S.master) S.master.gain.value = S.muted ? 0 : 1;
  },

  web_sound_music_play__deps: ['$DefuseSound'],
  web_sound_music_play: function (path, loop) {
    var S = DefuseSound, m = S.music;
    S.stopMusic();
    m.file = UTF8ToString(path).replace(/^.*\//, '');
    m.loop = !!loop;
    m.paused = false;
    m.offset = 0;
    S.startMusic();
  },

  web_sound_music_pause__deps: ['$DefuseSound'],
  web_sound_music_pause: function () {
    var S = DefuseSound, m = S.music;
    if (m.source) m.offset = S.context.currentTime - m.startedAt;
    S.stopMusic();
    m.paused = true;
  },

  web_sound_music_resume__deps: ['$DefuseSound'],
  web_sound_music_resume: function () {
    DefuseSound.music.paused = false;
    DefuseSound.startMusic();
  },

  web_sound_music_volume__deps: ['$DefuseSound'],
  web_sound_music_volume: function (volume) {
    var m = DefuseSound.music;
    m.volume = Math.max(0, Math.min(1, volume));
    if (m.gain) m.gain.gain.value = m.volume;
  },

  web_sound_effect__deps: ['$DefuseSound'],
  web_sound_effect: function (path, loop, gain, pan) {
    var S = DefuseSound;
    var buffer = S.buffers[UTF8ToString(path).replace(/^.*\//, '')];
    if (!buffer || S.muted || !S.running()) return;
    var source = S.context.createBufferSource();
    source.buffer = buffer;
    source.loop = !!loop;
    var level = S.context.createGain();
    level.gain.value = Math.max(0, Math.min(1, gain));
    source.connect(level);
    var last = level;
    if (pan && S.context.createStereoPanner) {
      var panner = S.context.createStereoPanner();
      panner.pan.value = Math.max(-1, Math.min(1, pan));
      level.connect(panner);
      last = panner;
    }
    last.connect(S.master);
    source.onended = function () {
      var at = S.effects.indexOf(source);
      if (at >= 0) S.effects.splice(at, 1);
      source.disconnect();
    };
    S.effects.push(source);
    source.start();
  },

  web_sound_stop_effects__deps: ['$DefuseSound'],
  web_sound_stop_effects: function () {
    DefuseSound.effects.splice(0).forEach(function (source) {
      try { source.stop(); } catch (e) {}
    });
  },
});
