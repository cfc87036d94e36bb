// The service worker: keeps every file of one version of the game in a cache of its own, so
// that the game loads with the network gone. A new version (another hash, written by
// make_site.py) is fetched whole into a new cache before it takes over; only then is the old
// cache dropped, so a page never mixes files of two versions. A page already running has all
// it needs in memory and fetches nothing more.
const VERSION = "__VERSION__";
const FILES = __FILES__;
const CACHE = "strandix-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE)
      // Checked with the server, never taken unchecked from the browser's own cache (which
      // may hold a file of another version); an unchanged one is not downloaded again.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("strandix-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The version's own files from its cache (the page's address with any query is the page);
// anything else from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (name === null || (name !== "" && !FILES.includes(name))) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(name === "" ? "./" : name))
      .then((hit) => hit || fetch(request)));
});
