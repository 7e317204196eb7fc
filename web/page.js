'use strict';
// The page around the game: one copy of the game at a time, the loading cover, full screen on
// the first touch, the service worker, and the runtime's settings. The game itself (switchback.js
// and its data) is loaded only once this tab may run it.
(function () {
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
    setStatus: (text) => {
      // "Downloading data... (loaded/total)" while the data package arrives.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) setStatus('Loading…', Number(m[1]) / Number(m[2]));
      else if (text) setStatus(text);
    },
    onAbort: (what) => fail('Switchback stopped: ' + what + '. Reload the page to play again.'),
    // Called by the game once its first frame is on screen.
    onGameShown: () => {
      cover.classList.add('gone');
      canvas.focus();
    },
  };

  window.addEventListener('error', (e) => fail('Switchback stopped: ' + (e.message || 'an error') + '.'));

  // Full screen (and a portrait lock, where the browser grants one) on the first touch; a mouse
  // leaves the page as it is.
  function onFirstTouch(e) {
    if (e.pointerType !== 'touch') return;
    window.removeEventListener('pointerdown', onFirstTouch, true);
    const el = document.documentElement;
    const standalone = window.matchMedia('(display-mode: standalone)').matches;
    if (!standalone && !document.fullscreenElement && el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('portrait') : null)
        .catch(() => {});
    }
  }
  window.addEventListener('pointerdown', onFirstTouch, true);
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

  function start() {
    setStatus('Loading…', 0);
    // The data package's loader first: it hooks into the runtime before the runtime starts.
    Promise.all([addScript('switchback.data.js'), addScript('switchback.js')])
      .catch((e) => fail(e.message + '. Check the connection and reload the page.'));
  }

  // Two tabs playing at once would each write the saves over the other's: the second one waits
  // until the first is closed, and says so.
  if (navigator.locks && navigator.locks.request) {
    let waiting = false;
    navigator.locks.request('switchback-game', { ifAvailable: true }, (lock) => {
      if (lock) {
        start();
        return new Promise(() => {}); // held for as long as the page lives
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
        return new Promise(() => {});
      });
    });
  } else {
    start();
  }
})();
