// The service worker: the site is cached whole on the first visit and served from the cache from then
// on, with or without a network. Each build has its own cache, filled only with files that match the
// checksums below (web/make_site.py writes them), so a cache never holds two builds' files, even when
// the server is half-way through an upload. A page is always the newest build cached whole, and the
// page names its build in every file it asks for (?b=), so whichever worker is running answers from
// that build's cache: a visit is of one build even while the old worker is still the active one.
'use strict';

const BUILD = /*@BUILD*/"dev"/*BUILD@*/;
const FILES = /*@FILES*/{}/*FILES@*/;
const CACHE = `pyxalo-${BUILD}`;
const PAGE = 'index.html';
// One entry: the newest build cached whole.
const LATEST = 'pyxalo-latest';

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function cacheBuild() {
  const cache = await caches.open(CACHE);
  try {
    for (const name of Object.keys(FILES)) {
      // Past the browser's own cache, which may still hold an older build's file.
      const response = await fetch(name, { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
      const sum = await sha256(await response.clone().arrayBuffer());
      if (sum !== FILES[name]) throw new Error(`${name} on the server is not the one of build ${BUILD}`);
      await cache.put(name, response);
    }
  } catch (e) {
    // Nothing of a build that could not be cached whole; the browser tries again on a later visit.
    await caches.delete(CACHE);
    throw e;
  }
}

async function latestBuild() {
  const entry = await (await caches.open(LATEST)).match('build');
  const build = entry ? await entry.text() : BUILD;
  return (await caches.has(`pyxalo-${build}`)) ? build : BUILD;
}

self.addEventListener('install', (event) => event.waitUntil((async () => {
  await cacheBuild();
  await (await caches.open(LATEST)).put('build', new Response(BUILD));
})()));

// No page of an older build is open any more: only this build and a newer one cached since are kept.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const keep = new Set([CACHE, LATEST, `pyxalo-${await latestBuild()}`]);
    for (const name of await caches.keys()) {
      if (name.startsWith('pyxalo-') && !keep.has(name)) await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  // The page, whatever its address carries (?lang=, ?scene=), is the newest build's; the other files
  // are of the build the page names, else of this worker's.
  const page = request.mode === 'navigate' && (path === '' || path === PAGE);
  if (path === null || (!page && !(path in FILES) && !url.searchParams.has('b'))) return;
  event.respondWith((async () => {
    const build = page ? await latestBuild() : url.searchParams.get('b') || BUILD;
    const cache = (await caches.has(`pyxalo-${build}`)) ? await caches.open(`pyxalo-${build}`) : null;
    return (cache && (await cache.match(page ? PAGE : path))) || fetch(request);
  })());
});
