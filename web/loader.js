// The page around the game: checks for WebGL 2, downloads the data file with a loading bar,
// then starts the module. Every problem is shown on the page and logged to the console.
(function () {
  'use strict';
  var statusEl = document.getElementById('status');
  var fillEl = document.getElementById('fill');
  var loadingEl = document.getElementById('loading');
  var messageEl = document.getElementById('message');
  var noticeEl = document.getElementById('notice');
  var started = false;

  function fail(tag, text) {
    console.log('WEB ' + tag + ' ' + text);
    loadingEl.style.display = 'none';
    messageEl.textContent = text;
    messageEl.style.display = 'block';
  }

  function notice(text) {
    noticeEl.textContent = text;
    noticeEl.style.display = 'block';
    setTimeout(function () { noticeEl.style.display = 'none'; }, 8000);
  }

  function progress(text, fraction) {
    statusEl.textContent = text;
    fillEl.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // The data file, read in pieces so the bar moves; resolves to its bytes.
  function download(url) {
    return fetch(url).then(function (res) {
      if (!res.ok) throw new Error('HTTP ' + res.status + ' for ' + url);
      var total = Number(res.headers.get('Content-Length')) || 0;
      if (!res.body || !total) return res.arrayBuffer();
      var reader = res.body.getReader(), got = 0, parts = [];
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(r.value);
          got += r.value.length;
          progress('Loading ' + Math.round(got / 1048576) + ' / ' + Math.round(total / 1048576) + ' MB',
                   0.9 * got / total);
          return pump();
        });
      }
      return pump();
    });
  }

  function addScript(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('could not load ' + src)); };
      document.body.appendChild(s);
    });
  }

  // Window size in CSS pixels; SDL scales the canvas by the device's pixel ratio.
  function windowArg() {
    var w = Math.max(16, Math.round(window.innerWidth)), h = Math.max(16, Math.round(window.innerHeight));
    return '--window=' + w + 'x' + h;
  }

  // A tap asks for full screen in portrait; browsers that refuse keep the page as it is.
  function askFullScreen() {
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () {});
  }

  function start(data) {
    var loadStart = performance.now();
    window.Module = {
      canvas: document.getElementById('canvas'),
      // ?arg=--perf&arg=... hands flags to the game, as on the desktop command line.
      arguments: [windowArg()].concat(new URLSearchParams(location.search).getAll('arg')),
      getPreloadedPackage: function () { return data; },
      print: function (text) {
        console.log(text);
        if (!started && text.indexOf('FIRST_FRAME') === 0) {
          started = true;
          loadingEl.style.display = 'none';
          console.log('WEB first_frame page_ms=' + Math.round(performance.now()) +
                      ' start_ms=' + Math.round(performance.now() - loadStart));
        }
      },
      printErr: function (text) { console.warn(text); },
      setStatus: function (text) { if (text) progress(text, 0.95); },
      onStorageProblem: function (text) {
        notice(/no_indexeddb/.test(text)
          ? 'Saving is off in this browser (no IndexedDB, e.g. a private window): progress is not kept.'
          : 'The last change could not be saved in this browser (' + text + ').');
      },
      onAbort: function (what) { fail('abort', 'The game stopped: ' + what); },
    };
    window.addEventListener('error', function (e) {
      if (!started) fail('error', 'The game could not start: ' + (e.message || 'unknown error'));
    });
    document.addEventListener('touchend', askFullScreen, { passive: true });
    progress('Starting…', 0.95);
    return addScript('jazira.data.js').then(function () { return addScript('jazira.js'); });
  }

  if (!hasWebGL2()) {
    fail('no_webgl2', 'This browser has no WebGL 2, which the game needs to draw.\n' +
         'Try a current Chrome, Firefox or Safari, with hardware acceleration on.');
    return;
  }
  progress('Loading…', 0);
  download('jazira.data').then(start, function (err) {
    fail('data_failed', 'The game data could not be downloaded (' + err.message + ').\n' +
         'Check the connection and reload the page.');
  }).catch(function (err) {
    fail('start_failed', 'The game could not start: ' + err.message);
  });
})();
