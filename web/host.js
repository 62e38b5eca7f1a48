// The page's host: what the Java host does on a phone, done by the page. It starts the game
// (the art set fetched into the game's file system, the store restored from the browser's local
// storage, an optional seed from the address's "seed=N"), runs a frame on every animation frame
// with the time that passed, passes the canvas's pointers on as touch batches (any number of
// fingers), Escape or the browser's back as the back key, the page's visibility as pause and
// resume, and keeps the canvas at the game's aspect with bars around it. The game's calls of
// its host: the exit pop-up and the ads do nothing in a tab; an address opens in a new tab once
// a grown-up has answered a sum; a photo is offered as a download.
//
// "drive=1" in the address leaves the frames to whoever drives the page (its tests), through
// window.glimmerHost.frame(seconds).
'use strict';

(function () {
  const ASPECT = 768 / 1024;           // the game's design width over its height
  const ASSETS = '/assets';            // the art set, in the game's file system
  // The store's folder there, named from the working folder "/": Emscripten's file system says
  // EINVAL rather than EEXIST to a mkdir of "/", which the store's folder making would meet.
  const STORE = 'store';
  const STORAGE_PREFIX = 'glimmerparlor:store:';  // local storage keys of the store's files
  const ACTION = {DOWN: 0, UP: 1, MOVE: 2, CANCEL: 3, POINTER_DOWN: 5, POINTER_UP: 6};

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const host = {module: null, calls: [], started: false, opened: []};
  window.glimmerHost = host;

  function say(text) {
    status.textContent = text;
    status.hidden = !text;
  }

  // --- the art set ---------------------------------------------------------------------------
  async function fetchAssets(FS) {
    const response = await fetch('assets/manifest.txt');
    if (!response.ok) throw new Error('no art set (assets/manifest.txt: ' + response.status + ')');
    const names = (await response.text()).split('\n').map((s) => s.trim()).filter((s) => s);
    FS.mkdirTree(ASSETS);
    await Promise.all(names.concat(['manifest.txt']).map(async (name) => {
      const file = await fetch('assets/' + encodeURI(name));
      if (!file.ok) return;  // the game says what is missing when it needs it
      const parts = name.split('/');
      if (parts.length > 1) FS.mkdirTree(ASSETS + '/' + parts.slice(0, -1).join('/'));
      FS.writeFile(ASSETS + '/' + name, new Uint8Array(await file.arrayBuffer()));
    }));
  }

  // --- the store, kept in local storage ----------------------------------------------------
  // Each regular file of the store's folder is one key, its bytes in base64. Files in folders
  // beneath (the photos) stay in the page: local storage holds a few megabytes at most.
  function toBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The game keeps its files private (0600), which Emscripten's file system holds against the
  // page's own reads.
  function readPrivate(FS, path) {
    FS.ignorePermissions = true;
    try {
      return FS.readFile(path);
    } finally {
      FS.ignorePermissions = false;
    }
  }

  const kept = new Map();  // file name -> its stat's mtime and size when last kept
  function restoreStore(FS) {
    FS.mkdirTree('/' + STORE);
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (!key.startsWith(STORAGE_PREFIX)) continue;
      const name = key.slice(STORAGE_PREFIX.length);
      try {
        FS.writeFile(STORE + '/' + name, fromBase64(localStorage.getItem(key)));
        const st = FS.stat(STORE + '/' + name);
        kept.set(name, st.mtime.getTime() + ':' + st.size);
      } catch (e) {
        console.warn('store: cannot restore ' + name + ': ' + e);
      }
    }
  }
  // Keeps what changed in the store's folder since the last call (after every frame and input).
  function keepStore(FS) {
    const present = new Set();
    for (const name of FS.readdir(STORE)) {
      if (name === '.' || name === '..') continue;
      const st = FS.stat(STORE + '/' + name);
      if (!FS.isFile(st.mode)) continue;
      present.add(name);
      const stamp = st.mtime.getTime() + ':' + st.size;
      if (kept.get(name) === stamp) continue;
      try {
        localStorage.setItem(STORAGE_PREFIX + name, toBase64(readPrivate(FS, STORE + '/' + name)));
        kept.set(name, stamp);
      } catch (e) {
        console.warn('store: cannot keep ' + name + ': ' + e);
      }
    }
    for (const name of Array.from(kept.keys())) {
      if (present.has(name)) continue;
      localStorage.removeItem(STORAGE_PREFIX + name);
      kept.delete(name);
    }
  }

  // --- the host's calls ----------------------------------------------------------------------
  // The sum a small child cannot work out and a grown-up answers at once: two numbers from 12
  // to 49, the right sum among two near misses, placed at random.
  function grownUpQuestion() {
    const number = () => 12 + Math.floor(Math.random() * 38);
    const first = number(), second = number(), sum = first + second;
    const misses = [-10, -2, -1, 1, 2, 10].sort(() => Math.random() - 0.5);
    const right = Math.floor(Math.random() * 3);
    const answers = [0, 1, 2].map((i) => (i === right ? sum : sum + misses[i < right ? i : i - 1]));
    return {first, second, answers, right};
  }
  function askGrownUp(then) {
    const dialog = document.getElementById('grown-up');
    const q = grownUpQuestion();
    dialog.querySelector('.question').textContent = 'To open a web page: what is ' + q.first + ' + ' + q.second + '?';
    const buttons = dialog.querySelector('.answers');
    buttons.replaceChildren();
    q.answers.forEach((answer, i) => {
      const button = document.createElement('button');
      button.textContent = String(answer);
      button.addEventListener('click', () => {
        dialog.hidden = true;
        if (i === q.right) then();
      });
      buttons.appendChild(button);
    });
    dialog.querySelector('.cancel').onclick = () => { dialog.hidden = true; };
    dialog.hidden = false;
  }
  // Offers `blob` as a download named `name` (replaced by the page's tests).
  host.download = function (blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  };
  function sharePhoto(path) {
    try {
      host.download(new Blob([readPrivate(host.module.FS, path)], {type: 'image/png'}), path.split('/').pop());
    } catch (e) {
      console.warn('sharePhoto: cannot offer ' + path + ': ' + e);
    }
  }
  function hostCall(name, text) {
    host.calls.push(text === null ? name : name + ':' + text);
    switch (name) {
      case 'openURL':
        askGrownUp(() => {
          host.opened.push(text);
          window.open(text, '_blank', 'noopener');
        });
        return true;
      case 'sharePhoto':
        sharePhoto(text);
        return true;
      case 'showExitPop':           // a tab is closed by its browser, not by the game
      case 'showAd': case 'hideAd': case 'displayInterstitial':  // no ads in the page
      case 'showLoadingBar':
        return true;
      default:
        return false;
    }
  }

  // --- the canvas at the game's aspect -------------------------------------------------------
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
    const cssW = Math.min(w, h * ASPECT), cssH = cssW / ASPECT;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = (w - cssW) / 2 + 'px';
    canvas.style.top = (h - cssH) / 2 + 'px';
    const ratio = window.devicePixelRatio || 1;
    const bufferW = Math.max(1, Math.round(cssW * ratio)), bufferH = Math.max(1, Math.round(cssH * ratio));
    if (canvas.width === bufferW && canvas.height === bufferH) return;
    canvas.width = bufferW;
    canvas.height = bufferH;
    if (host.started) host.module._web_surface_changed(bufferW, bufferH);
  }

  // --- touches -------------------------------------------------------------------------------
  const fingers = new Map();  // pointer id -> [x, y] in canvas pixels
  let scratch = 0, scratchCount = 0;  // the game's memory for a batch: ids, xs, ys
  function canvasPoint(event) {
    const r = canvas.getBoundingClientRect();
    return [(event.clientX - r.left) * canvas.width / r.width, (event.clientY - r.top) * canvas.height / r.height];
  }
  function sendTouches(action, id) {
    const M = host.module;
    const n = fingers.size;
    if (n > scratchCount) {
      if (scratch) M._free(scratch);
      scratch = M._malloc(n * 12);
      scratchCount = n;
    }
    let index = 0, k = 0;
    const base = scratch >> 2;
    for (const [finger, [x, y]] of fingers) {
      if (finger === id) index = k;
      M.HEAP32[base + k] = finger;
      M.HEAPF32[base + n + k] = x;
      M.HEAPF32[base + 2 * n + k] = y;
      ++k;
    }
    M._web_touches(action, index, n, scratch, scratch + n * 4, scratch + n * 8);
    keepStore(M.FS);
  }
  function onPointer(event) {
    if (!host.started) return;
    event.preventDefault();
    const id = event.pointerId;
    if (event.type === 'pointerdown') {
      // Browsers let a page make sound only after a touch: the first one starts it.
      const audio = host.module.audio;
      if (audio && audio.context && audio.context.state !== 'running') audio.context.resume();
      if (fingers.has(id)) return;
      try { canvas.setPointerCapture(id); } catch (e) { /* a synthetic pointer has nothing to capture */ }
      const action = fingers.size === 0 ? ACTION.DOWN : ACTION.POINTER_DOWN;
      fingers.set(id, canvasPoint(event));
      sendTouches(action, id);
    } else if (!fingers.has(id)) {
      return;  // a hover, or a pointer that went down elsewhere
    } else if (event.type === 'pointermove') {
      fingers.set(id, canvasPoint(event));
      sendTouches(ACTION.MOVE, id);
    } else if (event.type === 'pointerup') {
      fingers.set(id, canvasPoint(event));
      sendTouches(fingers.size === 1 ? ACTION.UP : ACTION.POINTER_UP, id);
      fingers.delete(id);
    } else {  // pointercancel
      sendTouches(ACTION.CANCEL, id);
      fingers.clear();
    }
  }

  // --- frames --------------------------------------------------------------------------------
  function frame(seconds) {
    host.module._web_draw_frame(seconds);
    keepStore(host.module.FS);
  }
  host.frame = frame;
  // The frame the game drew last, as RGBA rows from the top (read in the task that drew it).
  host.pixels = function () {
    const gl = canvas.getContext('webgl');
    const w = canvas.width, h = canvas.height;
    const raw = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, raw);
    const rows = new Uint8Array(raw.length);
    for (let y = 0; y < h; ++y) rows.set(raw.subarray((h - 1 - y) * w * 4, (h - y) * w * 4), y * w * 4);
    return {width: w, height: h, rgba: rows};
  };

  let last = null;
  function animate(now) {
    if (last !== null) frame((now - last) / 1000);
    last = now;
    requestAnimationFrame(animate);
  }

  // --- start ---------------------------------------------------------------------------------
  async function start() {
    say('Loading…');
    const M = await createGlimmerParlor({
      canvas,
      hostCall,
      print: (text) => console.log(text),
      printErr: (text) => console.log(text),
    });
    host.module = M;
    await fetchAssets(M.FS);
    restoreStore(M.FS);
    const seed = params.has('seed') ? Number(params.get('seed')) : -1;
    fit();
    if (!M.ccall('web_start', 'boolean', ['string', 'string', 'number'], [ASSETS, STORE, Number.isFinite(seed) ? seed : -1])) {
      say('The game could not start in this browser (it needs WebGL).');
      return;
    }
    host.started = true;
    M._web_surface_changed(canvas.width, canvas.height);
    say('');

    window.addEventListener('resize', fit);
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'])
      canvas.addEventListener(type, onPointer);
    window.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      M._web_back_key();
    });
    // The browser's back button: one entry of our own in the history, put back each time.
    history.pushState({game: true}, '');
    window.addEventListener('popstate', () => {
      M._web_back_key();
      history.pushState({game: true}, '');
    });
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'hidden') {
        M._web_pause();
        keepStore(M.FS);
      } else {
        last = null;  // the time away is no time of the game's
        M._web_resume();
      }
    });
    if (params.get('drive') === '1') {
      host.ready = true;
      return;
    }
    requestAnimationFrame(animate);
  }

  start().catch((e) => {
    say('The game could not start: ' + e);
    host.failed = String(e);
  });
})();
