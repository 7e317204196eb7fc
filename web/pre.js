// Runs inside the game's runtime (linked with --pre-js). The player's data folder /data lives in
// the browser's IndexedDB: it is read in before the game starts, and written back after every
// change the game makes there, so a reload, a closed tab or a restarted browser keep the saves.
//
// The game replaces a file only by writing a temporary one and renaming it over the old (and
// removes files by unlinking), so a rename or an unlink under /data is what marks the folder as
// changed. The write-back runs once the current piece of work (a frame, a pause) is over; while
// one is in flight, the next waits for it, so the stored copy always ends as the last state.
//
// An IndexedDB write started as the page goes may never finish (a closed tab, a reload), so the
// player record is also mirrored in localStorage, whose writes are synchronous, each time the game
// saves it: {count, text}, where count is the save counter. The same counter goes beside the
// record in /data (".saves-count"), and at the next start the copy with the higher counter wins
// (a counter, not a clock: clocks move). Leaving the page (hidden, or pagehide) pauses the game
// inside the handler, which saves the record then and there.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var DATA = '/data';
  FS.mkdir(DATA);
  FS.mount(IDBFS, {}, DATA);

  var dirty = false, syncing = false, scheduled = false;
  var inData = function (path) { return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0); };

  // No write-back starts in a hidden page, unless it is being unloaded for good: a browser may
  // freeze a hidden page, or keep a left one in its back-forward cache, with the IndexedDB write
  // half done, and its open transaction then holds up every later page of the game at its
  // start (WebKit does). While hidden the record is safe in the mirror; the rest is written
  // back as the page shows again.
  function writeBack(force) {
    scheduled = false;
    if (syncing || !dirty) return;
    if (!force && document.visibilityState === 'hidden') return;
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        console.warn('saves: could not write to the browser storage: ' + err);
        dirty = true; // tried again after the next change
      } else if (Module['onSaved']) {
        Module['onSaved']();
      }
      if (dirty) schedule();
    });
  }
  function schedule() {
    if (scheduled) return;
    scheduled = true;
    Promise.resolve().then(writeBack);
  }
  function changed(path) {
    if (!inData(path)) return;
    dirty = true;
    schedule();
  }
  // The mirror of the record.
  var RECORD = DATA + '/user.json', COUNT = DATA + '/.saves-count', MIRROR = 'switchback-record';
  var saves = 0, mirrorTold = false;
  function readMirror() {
    try {
      var m = JSON.parse(localStorage.getItem(MIRROR) || 'null');
      return m && typeof m.count === 'number' && typeof m.text === 'string' ? m : null;
    } catch (e) { return null; }
  }
  function mirrorRecord() {
    var text;
    try { text = FS.readFile(RECORD, { encoding: 'utf8' }); } catch (e) { return; }
    saves++;
    try {
      FS.writeFile(COUNT, String(saves));
    } catch (e) { /* the folder is being replaced: the mirror still holds the newest */ }
    try {
      localStorage.setItem(MIRROR, JSON.stringify({ count: saves, text: text }));
    } catch (e) {
      if (!mirrorTold) console.warn('saves: no room for the mirror of the record: ' + e);
      mirrorTold = true;
    }
    Module['savesMirrored'] = saves;
  }
  // At start, once the stored copy is read in: the newer of the two copies of the record.
  function takeNewerRecord() {
    var stored = 0;
    try { stored = parseInt(FS.readFile(COUNT, { encoding: 'utf8' }), 10) || 0; } catch (e) { /* none */ }
    var m = readMirror();
    saves = Math.max(stored, m ? m.count : 0);
    Module['savesMirrored'] = saves;
    if (m && m.count > stored) {
      FS.writeFile(RECORD, m.text);
      FS.writeFile(COUNT, String(m.count));
      console.info('saves: the record from the mirror (save ' + m.count + '; the stored copy had ' + stored + ')');
      dirty = true;
      schedule();
    }
  }

  // Leaving the page: the game pauses and saves now (not in a frame that may never come), which
  // lands in the mirror at once.
  var flush = function () { if (dirty) writeBack(); };
  function leave(how, persisted) {
    if (Module['calledRun'] && Module['_switchback_leave']) {
      try { Module['_switchback_leave'](); } catch (e) { console.error('saves: the pause on leaving failed: ' + e); }
    }
    // A page unloaded for good may still finish the write; one kept in the cache must not start
    // it, and lets its database connection go: WebKit holds up every transaction of another page
    // on the same database while a cached page keeps one open (the page reloads if it comes back).
    if (how === 'pagehide' && !persisted && dirty) writeBack(true);
    if (how === 'pagehide' && persisted && IDBFS.dbs && IDBFS.dbs[DATA]) {
      IDBFS.dbs[DATA].close();
      delete IDBFS.dbs[DATA];
    }
    if (Module['onLeft']) Module['onLeft'](how, !!persisted);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leave('hidden');
    else flush();
  });
  window.addEventListener('pagehide', function (e) { leave('pagehide', e.persisted); });
  Module['flushSaves'] = flush;
  Module['savesPending'] = function () { return dirty || syncing; };

  // Every call path of the runtime (the system calls included) goes through these. They are
  // watched only once the stored copy is read in: reading it makes folders too.
  function watchChanges() {
    ['rename', 'unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path, other) {
        var result = original.apply(this, arguments);
        changed(path);
        if (name === 'rename') {
          changed(other);
          if (other === RECORD) mirrorRecord();
        }
        return result;
      };
    });
  }

  addRunDependency('idbfs');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saves: could not read the browser storage: ' + err);
    takeNewerRecord();
    watchChanges();
    removeRunDependency('idbfs');
  });
});
