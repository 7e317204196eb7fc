'use strict';
// The page around the game: one copy of the game at a time, the loading cover, full screen on
// the first touch, the service worker, and the runtime's settings. The game itself (switchback.js
// and its data) is loaded only once this tab may run it.
(function () {
  const params = new URLSearchParams(location.search);

  // For tests only (?testlog): the page keeps what it says (console lines, errors, and what was
  // saved as it went) where a test can read them, including a browser whose console a test
  // cannot see. window.switchbackTestLog holds {t: ms since navigation, level, text}; the last
  // page's departure is in localStorage "switchback-test-unload". Never on by default.
  if (params.has('testlog')) {
    const lines = (window.switchbackTestLog = []);
    const keep = (level, args) => lines.push({ t: Math.round(performance.now()), level, text: Array.from(args).join(' ') });
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
      const original = console[level].bind(console);
      console[level] = function () { keep(level, arguments); original.apply(null, arguments); };
    }
    window.addEventListener('error', (e) => keep('pageerror', [e.message || String(e.error)]));
    window.addEventListener('unhandledrejection', (e) => keep('pageerror', ['unhandled rejection: ' + e.reason]));
    const unload = (how, persisted) => {
      const M = window.Module;
      const record = {
        how, persisted, t: Math.round(performance.now()),
        coins: M && M._switchback_coins ? M._switchback_coins() : -1,
        saves: M ? M.savesMirrored || 0 : 0,
        paused: lines.some((l) => l.text === 'application paused'),
      };
      try { localStorage.setItem('switchback-test-unload', JSON.stringify(record)); } catch (e) { /* full */ }
    };
    // Called by the runtime's own leaving handler (web/pre.js), once the game has saved.
    window.switchbackTestLeft = unload;
  }
  const cover = document.getElementById('cover');
  const statusText = document.getElementById('status');
  const fill = document.getElementById('fill');
  const canvas = document.getElementById('canvas');

  function setStatus(text, fraction) {
    statusText.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(fraction * 100) + '%';
  }
  function fail(text) {
    cover.classList.remove('gone');
    cover.classList.add('error');
    setStatus(text);
  }

  // The runtime reads this object (Emscripten's Module).
  window.Module = {
    canvas: canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The game's own lines come to the console through switchbackLogLine (platform/core/Log).
    setStatus: (text) => {
      // "Downloading data... (loaded/total)" while the data package arrives.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) setStatus('Loading…', Number(m[1]) / Number(m[2]));
      else if (text) setStatus(text);
    },
    onAbort: (what) => fail('Switchback stopped: ' + what + '. Reload the page to play again.'),
    // Called by the game once its first frame is on screen.
    // Called when the page is hidden or left, after the game has paused and saved.
    onLeft: (how, persisted) => { if (window.switchbackTestLeft) window.switchbackTestLeft(how, persisted); },
    onGameShown: () => {
      cover.classList.add('gone');
      canvas.focus();
      keepBackInGame();
      safeArea();
      followOrientation();
    },
  };

  window.addEventListener('error', (e) => fail('Switchback stopped: ' + (e.message || 'an error') + '.'));

  // Full screen (and a portrait lock, where the browser grants one) on a phone's first tap. A
  // browser grants it only inside a user activation: the end of a touch (pointerup) or the
  // click, not its start. Refused or not granted yet, it is asked again on the next tap; a mouse
  // leaves the page as it is.
  let wantFullscreen = true;
  function askFullscreen(e) {
    if (!wantFullscreen || e.pointerType !== 'touch') return;
    const el = document.documentElement;
    const standalone = window.matchMedia('(display-mode: standalone)').matches;
    if (standalone || document.fullscreenElement || !el.requestFullscreen) {
      wantFullscreen = false;
      return;
    }
    el.requestFullscreen({ navigationUI: 'hide' })
      .then(() => {
        wantFullscreen = false;
        console.info('page: full screen');
        return screen.orientation && screen.orientation.lock ? screen.orientation.lock('portrait') : null;
      })
      .catch((err) => console.info('page: full screen not granted yet (' + err.message + ')'));
  }
  window.addEventListener('pointerup', askFullscreen, true);

  // The back gesture (and the browser's back button) stays in the game: the page keeps one
  // history entry of its own above the start, and going back from it is the game's back (pause,
  // close a pop-up, go back a screen), after which the entry is put back.
  function keepBackInGame() {
    if (!history.state || !history.state.switchback) history.pushState({ switchback: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (window.Module && Module.calledRun && Module._switchback_back) {
      Module._switchback_back();
      console.info('page: back');
    }
    keepBackInGame();
  });

  // A phone held sideways shows the game as a narrow strip: the page asks for it upright, over
  // the paused game. A desktop browser (a fine pointer) keeps the centred strip.
  const sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 600px)');
  const upright = document.getElementById('upright');
  function followOrientation() {
    const on = sideways.matches;
    if (upright) upright.hidden = !on;
    if (!window.Module || !Module.calledRun) return;
    if (on && Module._switchback_leave) Module._switchback_leave();
    else if (!on && document.visibilityState === 'visible' && Module._switchback_return) Module._switchback_return();
  }
  sideways.addEventListener('change', followOrientation);

  // The insets a notch or a status bar cover (viewport-fit=cover), in CSS pixels, read from the
  // page's env(safe-area-inset-*) and handed to the game in its own units.
  const probe = document.getElementById('safe');
  function safeArea() {
    if (!probe || !window.Module || !Module.calledRun || !Module._switchback_safe_area) return;
    const cs = getComputedStyle(probe);
    const px = (v) => parseFloat(v) || 0;
    const r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    // In the canvas's own pixels (the game's output pixels).
    const scale = canvas.height / r.height;
    const top = Math.max(0, px(cs.paddingTop) - r.top) * scale;
    const bottom = Math.max(0, px(cs.paddingBottom) - (window.innerHeight - r.bottom)) * scale;
    Module._switchback_safe_area(top, bottom);
  }
  window.addEventListener('resize', safeArea);

  // The game handles its own taps: no context menu on a long press.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker: ' + e.message));
    });
  }

  function addScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.async = false;
      s.onload = resolve;
      s.onerror = () => reject(new Error('could not load ' + src));
      document.body.appendChild(s);
    });
  }

  // A browser that gives the page no WebGL (a blocklisted GPU) gets SDL's 2D-canvas renderer,
  // which draws a picture of the window's size in CSS pixels: the canvas is then sized in CSS
  // pixels too (a device pixel ratio of 1 for the game), so the picture fills it and taps land
  // where they are shown. (At the screen's own density that renderer would also be too slow.)
  function hasWebGL() {
    try {
      const c = document.createElement('canvas');
      return !!(c.getContext('webgl') || c.getContext('experimental-webgl'));
    } catch (e) { return false; }
  }
  function start() {
    if (!hasWebGL()) {
      console.info('page: no WebGL; the game draws on a 2D canvas at CSS pixels');
      Object.defineProperty(window, 'devicePixelRatio', { configurable: true, get: () => 1 });
    }
    setStatus('Loading…', 0);
    // The data package's loader first: it hooks into the runtime before the runtime starts.
    Promise.all([addScript('switchback.data.js'), addScript('switchback.js')])
      .catch((e) => fail(e.message + '. Check the connection and reload the page.'));
  }

  // Two tabs playing at once would each write the saves over the other's: the second one waits
  // until the first is closed, and says so. The lock is held for as long as the page lives, and
  // let go as it is left: a browser may keep a left page in its back-forward cache, lock and all
  // (WebKit does), and the game opened again in its place would wait for it for ever. A page
  // that comes back from that cache starts again (its game saved as it was left).
  function held() {
    return new Promise((release) => window.addEventListener('pagehide', () => release(), { once: true }));
  }
  window.addEventListener('pageshow', (e) => { if (e.persisted) location.reload(); });
  window.addEventListener('unload', () => {});
  if (navigator.locks && navigator.locks.request) {
    let waiting = false;
    navigator.locks.request('switchback-game', { ifAvailable: true }, (lock) => {
      if (lock) {
        start();
        return held();
      }
      waiting = true;
      return null;
    }).then(() => {
      if (!waiting) return;
      setStatus('Switchback is already open in another tab or window. It starts here when that one is closed.');
      cover.classList.add('error');
      navigator.locks.request('switchback-game', () => {
        cover.classList.remove('error');
        start();
        return held();
      });
    });
  } else {
    start();
  }
})();
