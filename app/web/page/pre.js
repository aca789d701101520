// Runs inside duskroom.js before the program starts, on the page and in each worker thread.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    // The analytics deployment comes from the page's configuration, never from the program.
    var config = Module.duskroomConfig || {};
    if (config.analyticsKey) ENV.DUSKROOM_ANALYTICS_KEY = String(config.analyticsKey);
    if (config.analyticsUrl) ENV.DUSKROOM_ANALYTICS_URL = String(config.analyticsUrl);
    // The user folder lives in IndexedDB: copied in before the program starts.
    FS.mkdir('/user');
    FS.mount(IDBFS, {}, '/user');
    addRunDependency('duskroom-user');
    FS.syncfs(true, function(error) {
      if (error) console.warn('duskroom: the saved settings could not be read: ' + error);
      // What an earlier visit left, for the page's test.
      Module.duskroomRestored = FS.readdir('/user').filter(function(n) { return n[0] !== '.'; }).sort().join(',');
      removeRunDependency('duskroom-user');
    });
  });

  // Copies the user folder out after each durable change. One copy at a time; changes made
  // during a copy are taken by one more.
  var persisting = false, persistAgain = false;
  Module.duskroomPersist = function() {
    if (persisting) { persistAgain = true; return; }
    persisting = true;
    FS.syncfs(false, function(error) {
      persisting = false;
      if (error) console.error('duskroom: the settings could not be saved: ' + error);
      if (persistAgain) { persistAgain = false; Module.duskroomPersist(); }
    });
  };
}
