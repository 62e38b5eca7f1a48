// Plays a runner script in the page, as the headless runner plays it (tests/web/web_test.py
// puts this file into the page it serves): frames of 1/60 s through the page's host, touches as
// pointer events on the canvas (the page's own handlers take them), the back key as an Escape
// key press. Every screenshot reads the frame back from the canvas and compares it with the
// runner's screenshot of the same name, channel by channel; the frame goes to the test server.
//
// Lines starting "#!" are for the page only (the runner reads them as comments):
//   #! calls A B ...          the host calls the game made since the last such line
//   #! music muted|playing|paused  the page's Web Audio music: gain 0; gain above 0 and playing;
//                             paused, its source stopped
//   #! stored KEY VALUE       the store's file, as local storage keeps it, holds KEY: VALUE
//   #! grown-up               the grown-up check shows: answered right, the address opens
//   #! shared                 the page offered one PNG (a photo) as a download since the last
//   #! browser-back           the next "key back" is the browser's back button (else Escape)
//   #! reload SCRIPT          the page is loaded again and plays SCRIPT (the store must survive)
// The runner's background and foreground are the page hidden and shown (the host pauses and
// resumes the game).
'use strict';

(function () {
  const FRAME = 1 / 60;
  const TOLERANCE = Number(new URLSearchParams(location.search).get('tolerance') || 0);
  const params = new URLSearchParams(location.search);
  const scriptName = params.get('test');
  const host = window.glimmerHost;
  const canvas = document.getElementById('canvas');
  const failures = [];
  const shots = [];
  let callsSeen = 0;
  let framesSinceYield = 0;
  let browserBack = false;  // the next back key is the browser's back button, not Escape

  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function until(test, what) {
    for (let i = 0; i < 1200; ++i) {
      if (test()) return true;
      await sleep(50);
    }
    failures.push('timed out waiting for ' + what);
    return false;
  }
  async function post(path, body) {
    await fetch(path, {method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(body)});
  }

  // A frame, after a moment for the page's promises (sound decoding) every few frames. Never
  // between a frame and the screenshot that follows it: the canvas keeps a frame only for the
  // task that drew it.
  async function frame() {
    if (++framesSinceYield >= 10) {
      framesSinceYield = 0;
      await sleep(0);
    }
    host.frame(FRAME);
  }
  async function frames(n) {
    for (let k = 0; k < n; ++k) await frame();
  }

  function pointer(type, finger, x, y) {
    const r = canvas.getBoundingClientRect();
    canvas.dispatchEvent(new PointerEvent(type, {
      pointerId: finger + 1, pointerType: 'touch', isPrimary: finger === 0, bubbles: true, cancelable: true,
      clientX: r.left + x * r.width / canvas.width, clientY: r.top + y * r.height / canvas.height,
    }));
  }
  const secondsToFrames = (s) => Math.round(Number(s) * 60);

  async function runnerPicture(name) {
    const response = await fetch('/runner/' + encodeURIComponent(name));
    if (!response.ok) return null;
    const bitmap = await createImageBitmap(await response.blob(), {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, c.width, c.height);
  }

  function asPng(frame) {
    const c = document.createElement('canvas');
    c.width = frame.width;
    c.height = frame.height;
    const g = c.getContext('2d');
    const image = g.createImageData(frame.width, frame.height);
    image.data.set(frame.rgba);
    for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
    g.putImageData(image, 0, 0);
    return c.toDataURL('image/png');
  }

  async function screenshot(file, lineNumber) {
    const mine = host.pixels();  // the frame just drawn, before anything yields
    const name = file.split('/').pop();
    const runner = await runnerPicture(name);
    let worst = -1, over = 0, box = null;
    if (!runner || runner.width !== mine.width || runner.height !== mine.height) {
      failures.push('line ' + lineNumber + ': the runner\'s ' + name + ' is missing or of another size');
    } else {
      worst = 0;
      for (let i = 0; i < mine.rgba.length; i += 4) {
        let pixel = 0;
        for (let c = 0; c < 3; ++c) pixel = Math.max(pixel, Math.abs(mine.rgba[i + c] - runner.data[i + c]));
        if (pixel > 2) {  // where the rasterisers round differently, for the measurement
          const x = (i / 4) % mine.width, y = Math.floor(i / 4 / mine.width);
          box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
        }
        if (pixel > TOLERANCE) ++over;
        worst = Math.max(worst, pixel);
      }
      if (worst > TOLERANCE)
        failures.push('line ' + lineNumber + ': ' + name + ' differs from the runner\'s by ' + worst + '/255 (' + over + ' pixels above ' + TOLERANCE + ')');
    }
    shots.push({name, worst, over, box});
    await post('/frame', {name, png: asPng(mine)});
  }

  function storedSettings() {
    for (let i = 0; i < localStorage.length; ++i) {
      const key = localStorage.key(i);
      if (key.endsWith(':settings.json')) return JSON.parse(atob(localStorage.getItem(key)));
    }
    return null;
  }

  function setVisibility(state) {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => state});
    document.dispatchEvent(new Event('visibilitychange'));
  }

  async function directive(text, lineNumber) {
    const w = text.split(/\s+/);
    const where = 'line ' + lineNumber + ': ';
    if (w[0] === 'calls') {
      const got = host.calls.slice(callsSeen).map((c) => c.split(':')[0]);
      callsSeen = host.calls.length;
      if (got.join(' ') !== w.slice(1).join(' ')) failures.push(where + 'host calls [' + got.join(' ') + '], expected [' + w.slice(1).join(' ') + ']');
    } else if (w[0] === 'music') {
      // The decoding is the browser's, and asynchronous: the music may start a moment later.
      if (w[1] === 'playing') await until(() => host.module.audio && host.module.audio.music && host.module.audio.music.source, 'the music to start');
      const m = host.module.audio && host.module.audio.music;
      const gain = m ? m.gain.gain.value : null;
      const ok = w[1] === 'paused' ? m && m.paused && !m.source
        : w[1] === 'muted' ? m && gain === 0 && !m.paused : m && gain > 0 && !m.paused && !!m.source;
      if (!ok) failures.push(where + 'the music is not ' + w[1] + ' (' + (m ? 'gain ' + gain + (m.paused ? ', paused' : '') + (m.source ? '' : ', no source') : 'none') + ')');
    } else if (w[0] === 'stored') {
      const settings = storedSettings();
      const value = settings ? JSON.stringify(settings[w[1]]) : 'no settings file';
      if (value !== w[2]) failures.push(where + 'local storage keeps ' + w[1] + ' = ' + value + ', expected ' + w[2]);
    } else if (w[0] === 'grown-up') {
      const dialog = document.getElementById('grown-up');
      if (dialog.hidden) {
        failures.push(where + 'no grown-up check shows');
        return;
      }
      const opened = [];
      const open = window.open;
      window.open = (url) => { opened.push(url); return null; };
      const [, a, b] = dialog.querySelector('.question').textContent.match(/(\d+) \+ (\d+)/);
      const right = Array.from(dialog.querySelectorAll('.answers button')).find((button) => Number(button.textContent) === Number(a) + Number(b));
      if (!right) failures.push(where + 'the grown-up check offers no right answer');
      else right.click();
      window.open = open;
      if (opened.length !== 1 || !dialog.hidden) failures.push(where + 'the right answer opened ' + JSON.stringify(opened));
    } else if (w[0] === 'shared') {
      // The photo the camera button kept, offered as a download: a PNG.
      const got = downloads.splice(0);
      const png = got.length === 1 && new Uint8Array(await got[0].blob.slice(0, 8).arrayBuffer()).join(',') === '137,80,78,71,13,10,26,10';
      if (!png) failures.push(where + 'the page offered ' + JSON.stringify(got.map((d) => d.name + ' ' + d.blob.size)) + ', not one PNG photo');
    } else if (w[0] === 'browser-back') {
      browserBack = true;
    } else if (w[0] === 'reload') {
      await post('/part', {script: scriptName, failures, shots});
      const next = new URLSearchParams(location.search);
      next.set('test', w[1]);
      location.search = next.toString();
      return 'reloading';
    } else {
      failures.push(where + 'unknown directive ' + text);
    }
  }

  async function command(line, runFrame, lineNumber) {
    const w = line.split(/\s+/);
    switch (w[0]) {
      case 'wait':
        await frames(secondsToFrames(w[1]));
        break;
      case 'down': case 'move': case 'up':
        pointer({down: 'pointerdown', move: 'pointermove', up: 'pointerup'}[w[0]], Number(w[1]), Number(w[2]), Number(w[3]));
        if (runFrame) await frame();
        break;
      case 'tap':
        pointer('pointerdown', 0, Number(w[1]), Number(w[2]));
        await frame();
        pointer('pointerup', 0, Number(w[1]), Number(w[2]));
        await frame();
        break;
      case 'drag': {
        const [x1, y1, x2, y2] = w.slice(1, 5).map(Number);
        const n = secondsToFrames(w[5]);
        pointer('pointerdown', 0, x1, y1);
        await frame();
        for (let k = 1; k <= n; ++k) {
          pointer('pointermove', 0, x1 + (x2 - x1) * k / n, y1 + (y2 - y1) * k / n);
          await frame();
        }
        pointer('pointerup', 0, x2, y2);
        await frame();
        break;
      }
      case 'background': case 'foreground':
        setVisibility(w[0] === 'background' ? 'hidden' : 'visible');
        if (runFrame) await frame();
        break;
      case 'key':
        if (browserBack) {
          browserBack = false;
          const popped = new Promise((resolve) => window.addEventListener('popstate', resolve, {once: true}));
          history.back();
          await popped;
        } else {
          window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true}));
        }
        if (runFrame) await frame();
        break;
      case 'screenshot':
        await screenshot(line.slice('screenshot'.length).trim(), lineNumber);
        if (runFrame) await frame();
        break;
      default:
        failures.push('line ' + lineNumber + ': cannot play ' + line);
    }
  }

  const downloads = [];
  async function play() {
    if (!(await until(() => host.ready || host.failed, 'the page to start'))) return;
    host.download = (blob, name) => downloads.push({blob, name});
    if (host.failed) {
      failures.push('the page did not start: ' + host.failed);
      return;
    }
    const response = await fetch('/test/' + encodeURIComponent(scriptName));
    const lines = (await response.text()).split('\n');
    for (let i = 0; i < lines.length; ++i) {
      let line = lines[i].trim();
      if (line.startsWith('#!')) {
        if ((await directive(line.slice(2).trim(), i + 1)) === 'reloading') return 'reloading';
        continue;
      }
      if (line.startsWith('#')) continue;
      const comment = line.indexOf(' #');
      if (comment >= 0) line = line.slice(0, comment).trim();
      if (!line) continue;
      if (line.startsWith('+ ')) line = line.slice(2).trim();
      const nextJoins = i + 1 < lines.length && lines[i + 1].trim().startsWith('+ ');
      await command(line, !nextJoins, i + 1);
    }
  }

  play().then(async (outcome) => {
    if (outcome !== 'reloading') await post('/done', {script: scriptName, failures, shots});
  }, async (e) => {
    failures.push('the player failed: ' + e + '\n' + e.stack);
    await post('/done', {script: scriptName, failures, shots});
  });
})();
