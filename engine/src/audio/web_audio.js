// The page's half of the web build's sound (web_audio.h): an Emscripten JavaScript library.
// The engine hands over each sound file's bytes once; the browser decodes them (MP3, AAC in
// M4A, WAV) with decodeAudioData, asynchronously, and each play starts as soon as its sound is
// decoded. The audio context starts suspended and the page resumes it on the first touch
// (browsers refuse sound before one): music started before then plays from that moment, and
// effects asked for before then are dropped rather than all heard at once afterwards.
//
// What plays is kept in Module.audio for the page and its tests: the music's file, whether it
// plays, its volume; the effects' channels.
var GlimmerWebAudio = {
  $glimmerAudio: {
    context: null,
    sounds: {},        // file -> {buffer, failed, waiting: [functions run once decoded]}
    music: null,       // {file, loop, volume, paused, source, gain, startedAt, offset}
    effects: [],       // channel -> {source, gain, panner, ended}

    // Runs `then(buffer)` once `file` is decoded (at once if it is); never if it cannot be.
    whenDecoded: function(file, then) {
      var sound = glimmerAudio.sounds[file];
      if (!sound || sound.failed) return;
      if (sound.buffer) then(sound.buffer);
      else sound.waiting.push(then);
    },

    startMusicSource: function() {
      var m = glimmerAudio.music;
      glimmerAudio.whenDecoded(m.file, function(buffer) {
        if (glimmerAudio.music !== m || m.paused || m.source) return;
        var ctx = glimmerAudio.context;
        var source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = m.loop;
        source.connect(m.gain);
        source.onended = function() { if (m.source === source && !m.loop) m.ended = true; };
        m.offset = m.offset % buffer.duration;
        source.start(0, m.offset);
        m.startedAt = ctx.currentTime - m.offset;
        m.source = source;
      });
    },

    stopMusicSource: function() {
      var m = glimmerAudio.music;
      if (!m || !m.source) return;
      m.offset = glimmerAudio.context.currentTime - m.startedAt;
      var source = m.source;
      m.source = null;
      source.onended = null;
      source.stop();
      source.disconnect();
    },

    stopEffect: function(c) {
      var e = glimmerAudio.effects[c];
      if (!e) return;
      e.ended = true;
      if (e.source) {
        e.source.onended = null;
        e.source.stop();
        e.source.disconnect();
      }
      glimmerAudio.effects[c] = null;
    },
  },

  glimmer_audio_open: function() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    if (!glimmerAudio.context) glimmerAudio.context = new Context();
    Module['audio'] = glimmerAudio;
    return true;
  },

  glimmer_audio_add_sound: function(file, bytes, size) {
    var name = UTF8ToString(file);
    if (glimmerAudio.sounds[name]) return;
    var sound = {buffer: null, failed: false, waiting: []};
    glimmerAudio.sounds[name] = sound;
    var copy = HEAPU8.slice(bytes, bytes + size).buffer;
    glimmerAudio.context.decodeAudioData(copy).then(function(buffer) {
      sound.buffer = buffer;
      var waiting = sound.waiting;
      sound.waiting = [];
      waiting.forEach(function(then) { then(buffer); });
    }, function(error) {
      sound.failed = true;
      sound.waiting = [];
      err('Cannot decode sound "' + name + '": ' + error);
    });
  },

  glimmer_audio_play_music: function(file, loop, volume) {
    glimmerAudio.stopMusicSource();
    if (glimmerAudio.music) glimmerAudio.music.gain.disconnect();
    var gain = glimmerAudio.context.createGain();
    gain.gain.value = volume;
    gain.connect(glimmerAudio.context.destination);
    glimmerAudio.music = {file: UTF8ToString(file), loop: !!loop, volume: volume, paused: false,
                          ended: false, source: null, gain: gain, startedAt: 0, offset: 0};
    glimmerAudio.startMusicSource();
  },

  glimmer_audio_pause_music: function(paused) {
    var m = glimmerAudio.music;
    if (!m || m.paused === !!paused) return;
    m.paused = !!paused;
    if (m.paused) glimmerAudio.stopMusicSource();
    else glimmerAudio.startMusicSource();
  },

  glimmer_audio_stop_music: function() {
    glimmerAudio.stopMusicSource();
    if (glimmerAudio.music) glimmerAudio.music.gain.disconnect();
    glimmerAudio.music = null;
  },

  glimmer_audio_music_volume: function(volume) {
    var m = glimmerAudio.music;
    if (!m) return;
    m.volume = volume;
    m.gain.gain.value = volume;
  },

  glimmer_audio_play_effect: function(channel, file, loop, pan, volume) {
    glimmerAudio.stopEffect(channel);
    var ctx = glimmerAudio.context;
    if (ctx.state !== 'running') return;  // before the first touch: dropped
    var gain = ctx.createGain();
    gain.gain.value = volume;
    var panner = ctx.createStereoPanner();
    panner.pan.value = pan;
    gain.connect(panner);
    panner.connect(ctx.destination);
    var e = {source: null, gain: gain, panner: panner, ended: false};
    glimmerAudio.effects[channel] = e;
    glimmerAudio.whenDecoded(UTF8ToString(file), function(buffer) {
      if (e.ended) return;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.connect(gain);
      source.onended = function() { e.ended = true; };
      source.start();
      e.source = source;
    });
    var sound = glimmerAudio.sounds[UTF8ToString(file)];
    if (sound && sound.failed) e.ended = true;
  },

  glimmer_audio_effect_playing: function(channel) {
    var e = glimmerAudio.effects[channel];
    return !!e && !e.ended;
  },

  glimmer_audio_effect_volume: function(channel, volume) {
    var e = glimmerAudio.effects[channel];
    if (e) e.gain.gain.value = volume;
  },

  glimmer_audio_stop_effect: function(channel) {
    if (channel >= 0) {
      glimmerAudio.stopEffect(channel);
      return;
    }
    for (var c = 0; c < glimmerAudio.effects.length; ++c) glimmerAudio.stopEffect(c);
  },
};

autoAddDeps(GlimmerWebAudio, '$glimmerAudio');
mergeInto(LibraryManager.library, GlimmerWebAudio);
