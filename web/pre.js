// Runs inside the game's runtime (linked with --pre-js). The player's data folder /data lives in
// the browser's IndexedDB: it is read in before the game starts, and written back after every
// change the game makes there, so a reload, a closed tab or a restarted browser keep the saves.
//
// The game replaces a file only by writing a temporary one and renaming it over the old (and
// removes files by unlinking), so a rename or an unlink under /data is what marks the folder as
// changed. The write-back runs once the current piece of work (a frame, a pause) is over; while
// one is in flight, the next waits for it, so the stored copy always ends as the last state.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var DATA = '/data';
  FS.mkdir(DATA);
  FS.mount(IDBFS, {}, DATA);

  var dirty = false, syncing = false, scheduled = false;
  var inData = function (path) { return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0); };

  function writeBack() {
    scheduled = false;
    if (syncing || !dirty) return;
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
  // Saves made when the page is hidden or left are written at once.
  var flush = function () { if (dirty) writeBack(); };
  document.addEventListener('visibilitychange', flush);
  window.addEventListener('pagehide', flush);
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
        if (name === 'rename') changed(other);
        return result;
      };
    });
  }

  addRunDependency('idbfs');
  FS.syncfs(true, function (err) {
    if (err) console.warn('saves: could not read the browser storage: ' + err);
    watchChanges();
    removeRunDependency('idbfs');
  });
});
