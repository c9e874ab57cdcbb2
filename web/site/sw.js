// The site's service worker. On install it keeps every file of the site,
// of this version, in a cache named for the version, and it answers from
// there, so that the site works with no network. A new version installs
// beside the old one, then takes over and deletes the old one's cache: the
// files of two versions are never mixed.
const cache_name = 'celdemo-@VERSION@';
const files = @FILES@;

self.addEventListener('install', (event) => {
    // Every file from the server itself, none from the browser's own cache,
    // which may hold an older version's.
    event.waitUntil(caches.open(cache_name)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('celdemo-') && name !== cache_name)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's own address may carry the run it shows (?cut=…): the file is
// the same.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') {
        return;
    }
    event.respondWith(caches.open(cache_name)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((found) => found ?? fetch(event.request)));
});
