'use strict';
// The service worker: keeps every file of the page in a cache named after this build, so that
// once loaded the game starts with no network. The build writes the list of files and the
// build's hash in place of the two markers below.
const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'switchback-' + VERSION;

self.addEventListener('install', (event) => {
  // All or nothing: a build whose files cannot all be fetched is not installed. The browser's
  // own cache is asked first (the page has just loaded the same files), with a check that they
  // are current.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('switchback-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself for any address of the game (the start page, "/?source=homescreen", ...).
  const scope = new URL(self.registration.scope);
  const isPage = request.mode === 'navigate' && url.pathname.startsWith(scope.pathname);
  const key = isPage ? new URL('index.html', scope).href : request.url;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: isPage })
    .then((hit) => hit || fetch(request))));
});
