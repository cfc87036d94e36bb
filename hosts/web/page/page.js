// The page around the game (hosts/web/WebMain.cpp): it loads the game, drives its frames from
// the browser's animation frames, mounts the saves on IndexedDB and writes them out, and hands
// the game what SDL does not see: the back gesture, the page being hidden or closed. (Sound,
// which browsers hold back until the page is touched, is resumed by SDL's audio on the first
// touch: hosts/web/CMakeLists.txt links what it needs for that.) `window.Strandix` is what the
// page's tests read.
"use strict";
(function () {
  const params = new URLSearchParams(location.search);
  const notice = document.getElementById("notice");
  const canvas = document.getElementById("canvas");
  const SAVE_DELAY_MS = 250; // a commit is in IndexedDB well within a second

  const Strandix = (window.Strandix = {
    started: false, // main() has launched the game
    frames: 0, // frames drawn
    firstFrameAt: 0, // performance.now() when the first frame was drawn (from the navigation)
    frameTimes: null, // set to [] to collect each frame's duration (ms, performance.now())
    saves: 0, // finished writes of the saves to IndexedDB
    saveErrors: 0,
    pendingSave: false, // a change not yet written out
    error: null, // why the game could not start
    probe: (query) => JSON.parse(Module.ccall("strandix_web_probe", "string", ["string"], [query])),
    saveNow: () => save(),
  });

  function show(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  // ---- the saves -------------------------------------------------------------------------------
  // /data is IndexedDB-backed: read in whole before the game starts, written back (whole
  // changed files) after every commit of the store, a quarter of a second later at most
  // (commits made meanwhile go in the same write), and at once when the page is hidden.
  const DATA = "/data";
  let synced = new Set(); // the files of /data as IndexedDB holds them after the last write
  let saveTimer = 0;
  let saving = false;
  let saveAgain = false;
  const saveWaiters = [];
  function saveSoon() {
    Strandix.pendingSave = true;
    if (!saveTimer) saveTimer = setTimeout(save, SAVE_DELAY_MS);
  }
  function save() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    if (typeof IDBFS === "undefined" || !IDBFS.dbs[DATA]) return Promise.resolve(); // nothing read in yet
    const done = new Promise((resolve) => saveWaiters.push(resolve));
    if (saving) {
      saveAgain = true;
      return done;
    }
    saving = true;
    Strandix.pendingSave = false;
    const files = dataFiles();
    FS.syncfs(false, (err) => {
      saving = false;
      if (err) {
        Strandix.saveErrors++;
        console.warn("Strandix: the saves could not be written to the browser's storage", err);
      } else {
        Strandix.saves++;
        synced = files;
      }
      if (saveAgain || Strandix.pendingSave) {
        saveAgain = false;
        save();
        return;
      }
      saveWaiters.splice(0).forEach((resolve) => resolve());
    });
    return done;
  }

  function dataFiles(dir = DATA, into = new Set()) {
    for (const name of FS.readdir(dir)) {
      if (name === "." || name === "..") continue;
      const path = dir + "/" + name;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) dataFiles(path, into);
      else if (FS.isFile(mode)) into.add(path);
    }
    return into;
  }

  // The page is being hidden or left, and may be gone before a task of its own runs again:
  // FS.syncfs first reads what IndexedDB holds and writes only in a later task, too late. Here
  // every file of /data goes into one IndexedDB transaction made at once (as syncfs would store
  // it), and what was deleted since the last write goes out of it.
  function saveAtOnce() {
    const db = IDBFS.dbs[DATA];
    if (!Strandix.started || !db) return;
    clearTimeout(saveTimer);
    saveTimer = 0;
    try {
      const tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      const files = dataFiles();
      for (const path of files) {
        const stat = FS.stat(path);
        const contents = MEMFS.getFileDataAsTypedArray(FS.lookupPath(path).node);
        store.put({ timestamp: stat.mtime, mode: stat.mode, contents: contents }, path);
      }
      for (const path of synced) if (!files.has(path)) store.delete(path);
      tx.oncomplete = () => {
        Strandix.saves++;
        synced = files;
      };
      tx.onerror = (e) => {
        Strandix.saveErrors++;
        e.preventDefault();
      };
      if (tx.commit) tx.commit();
      Strandix.pendingSave = false;
    } catch (err) {
      console.warn("Strandix: the saves could not be written to the browser's storage", err);
    }
  }

  // ---- frames ----------------------------------------------------------------------------------
  function frame() {
    const start = performance.now();
    const alive = Module._strandix_web_frame();
    if (Strandix.frameTimes) Strandix.frameTimes.push(performance.now() - start);
    if (!Strandix.frames++) Strandix.firstFrameAt = performance.now();
    if (alive) requestAnimationFrame(frame);
  }

  // ---- the canvas ------------------------------------------------------------------------------
  // A screen is laid out once, when it is shown, for the shape of the canvas then: the canvas
  // keeps the shape it had at the start (portrait: at most 3:4, as the tablets the game is laid
  // out for) and is the largest box of that shape the page holds, in its middle. A phone turned
  // to landscape shows the game upright between two bars; turned back, it fills the page again.
  // (SDL follows the canvas's CSS size: this runs before SDL's own resize handler.)
  const PORTRAIT = 3 / 4;
  let shape = 0;
  function fitCanvas() {
    const pageWidth = window.innerWidth, pageHeight = window.innerHeight;
    if (!pageWidth || !pageHeight) return;
    if (!shape) shape = Math.min(pageWidth / pageHeight, PORTRAIT);
    let width = pageWidth, height = pageWidth / shape;
    if (height > pageHeight) {
      height = pageHeight;
      width = Math.round(pageHeight * shape);
    }
    height = Math.round(height);
    Object.assign(canvas.style, {
      width: width + "px",
      height: height + "px",
      left: Math.floor((pageWidth - width) / 2) + "px",
      top: Math.floor((pageHeight - height) / 2) + "px",
    });
  }
  fitCanvas();
  window.addEventListener("resize", fitCanvas);

  // ---- the back gesture ------------------------------------------------------------------------
  // The game's own history entry sits on top of the page's: the phone's back gesture (or the
  // browser's back button) takes it off, and the game goes back a screen as with the back key;
  // the entry is put back for the next one. On the home screen there is nothing to go back to
  // and the page is left, as the back key ends the game on the desktop. Escape reaches the game
  // through SDL; when it finds nothing to go back to, the game asks the page to leave
  // (strandixLeave) and the page goes back past both entries.
  function armBack() {
    if (!history.state || history.state.strandix !== "game") history.pushState({ strandix: "game" }, "");
  }
  window.addEventListener("popstate", () => {
    if (!Strandix.started) return;
    if (Module._strandix_web_back()) armBack();
    else history.back();
  });

  // ---- the page hidden, shown, closed ----------------------------------------------------------
  function hidden(isHidden) {
    if (!Strandix.started) return;
    Module._strandix_web_page_hidden(isHidden ? 1 : 0);
    if (isHidden) saveAtOnce();
  }
  document.addEventListener("visibilitychange", () => hidden(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => hidden(true));
  window.addEventListener("pageshow", (e) => {
    if (e.persisted) hidden(false);
  });

  // ---- the game --------------------------------------------------------------------------------
  const Module = (window.Module = {
    canvas: canvas,
    strandixVerbose: params.has("verbose"),
    print: params.has("verbose") ? (line) => console.log(line) : () => {},
    printErr: (line) => console.warn(line),
    preRun: [
      () => {
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        addRunDependency("saves");
        FS.syncfs(true, (err) => {
          // Saves that cannot be read leave the game to start as a first one (a private
          // window may refuse storage); the store itself handles a damaged file.
          if (err) console.warn("Strandix: the saves could not be read from the browser's storage", err);
          else synced = dataFiles();
          removeRunDependency("saves");
        });
      },
    ],
    strandixStarted() {
      Strandix.started = true;
      show("");
      canvas.focus();
      armBack();
      requestAnimationFrame(frame);
    },
    onAbort(what) {
      Module.strandixFailed(String(what));
    },
    strandixFailed(why) {
      Strandix.error = why;
      console.warn("Strandix could not start: " + why);
      show("Strandix cannot run in this browser (" + why + ").");
    },
    strandixSaveSoon: saveSoon,
    strandixLeave() {
      if (history.state && history.state.strandix === "game") history.go(-2);
      else history.back();
    },
    strandixOpen(url) {
      // Only web addresses: a link of the configuration must not run script in the page.
      if (/^https?:\/\//i.test(url)) window.open(url, "_blank", "noopener");
    },
    strandixShare(title, text) {
      if (navigator.share) navigator.share({ title: title, text: text }).catch(() => {});
    },
  });

  function loadGame() {
    const script = document.createElement("script");
    script.src = "strandix.js";
    script.onerror = () => show("Strandix could not be loaded. Check the connection and reload.");
    document.body.appendChild(script);
  }

  // One game at a time per browser: two would each hold the saves in memory and write them
  // back over each other. A second tab waits until the first is closed, then starts with what
  // the first one saved.
  if (navigator.locks) {
    navigator.locks.request("strandix-game", { ifAvailable: true }, (lock) => {
      if (lock) {
        loadGame();
        return new Promise(() => {}); // held for the life of the page
      }
      show("Strandix is open in another tab. It starts here when that one is closed.");
      navigator.locks.request("strandix-game", () => {
        show("Loading Strandix…");
        loadGame();
        return new Promise(() => {});
      });
      return undefined;
    });
  } else {
    loadGame();
  }

  if ("serviceWorker" in navigator && window.isSecureContext && !params.has("nosw")) {
    navigator.serviceWorker.register("sw.js").catch((err) => console.warn("Strandix: no offline copy", err));
  }
})();
