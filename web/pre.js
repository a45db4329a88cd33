// Runs inside the game's module before main: the save folder lives in IndexedDB (IDBFS),
// read back before main starts and written through after each save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/save', folder = '/save/jazira';
  ENV.XDG_DATA_HOME = root;  // the engine's user data folder becomes /save/jazira
  FS.mkdirTree(folder);
  var saving = { on: false, busy: false, again: false };
  function report(what, err) {
    var text = 'SAVE ' + what + ' ' + (err && err.message ? err.message : String(err));
    console.log(text);
    if (Module.onStorageProblem) Module.onStorageProblem(text);
  }
  function write() {
    saving.busy = true;
    FS.syncfs(false, function (err) {
      saving.busy = false;
      if (err) report('sync_failed', err);
      else console.log('SAVE synced');
      if (saving.again) {
        saving.again = false;
        write();
      }
    });
  }
  Module.jzSyncSave = function () {
    if (!saving.on) return;
    if (saving.busy) saving.again = true;
    else write();
  };
  if (typeof indexedDB === 'undefined' || indexedDB === null) {
    report('no_indexeddb', 'the game runs without saving');
    return;
  }
  FS.mount(IDBFS, {}, folder);
  addRunDependency('jz-save');
  FS.syncfs(true, function (err) {
    if (err) {
      // Private windows may refuse IndexedDB: play on in memory.
      FS.unmount(folder);
      FS.mkdirTree(folder);
      report('no_indexeddb', err);
    } else {
      saving.on = true;
      console.log('SAVE loaded folder=' + folder);
    }
    removeRunDependency('jz-save');
  });
});
