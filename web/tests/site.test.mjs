// The site as a school's web server serves it (the folder of
// celdemo-VERSION-site.zip, unpacked), on 127.0.0.1: in Chromium, its
// manifest read with no error and nothing keeping it from being installed,
// its service worker active, the page working with the network cut (the
// whole run, a step by its address, the drawing, a changed run), and a
// second version taking over with the first one's files gone; in Firefox
// and WebKit, the run as the page shows it, and the worker where the
// engine keeps one.
//
// Set by CTest, or by packaging/check for the site as shipped:
//   CELDEMO_SITE         the site's folder
//   CELDEMO_TRANSCRIPT   the twelve lines of a normal run
//   CELDEMO_WEB_TOOLS    the folder whose node_modules has puppeteer-core
//   CELDEMO_SCREENSHOTS  where the screenshots and timings go
//   CELDEMO_ENGINES      the engines to run, chromium,firefox,webkit unless set
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { engine_names, launch } from './engines.mjs';

const require = createRequire(resolve(process.env.CELDEMO_WEB_TOOLS, 'package.json'));
const transcript = readFileSync(process.env.CELDEMO_TRANSCRIPT, 'utf8');
const first_lines = (count) => transcript.split(/(?<=\n)/).slice(0, count).join('');
const screenshots = join(process.env.CELDEMO_SCREENSHOTS, 'site');
rmSync(screenshots, { recursive: true, force: true });
mkdirSync(screenshots, { recursive: true });
const engines = (process.env.CELDEMO_ENGINES || engine_names.join(',')).split(',');

// The first version, as shipped, and a second one made from it: its
// service worker's version is another, and so is the one its page shows.
const scratch = mkdtempSync(join(tmpdir(), 'celdemo-site-'));
const first = process.env.CELDEMO_SITE;
const version = /const cache_name = 'celdemo-([^']+)';/.exec(readFileSync(join(first, 'sw.js'), 'utf8'))[1];
const second_version = `${version}-second`;
const second = join(scratch, 'second');
cpSync(first, second, { recursive: true });
for (const [file, from, to] of [['sw.js', `'celdemo-${version}'`, `'celdemo-${second_version}'`],
    ['index.html', `<span class="version">${version}</span>`, `<span class="version">${second_version}</span>`]]) {
    const text = readFileSync(join(second, file), 'utf8');
    assert.ok(text.includes(from), `${file} holds ${from}`);
    writeFileSync(join(second, file), text.replace(from, to));
}

// A static server, as a school's would be: the folder's files, each with
// its type, the folder's address giving index.html. Which folder it serves
// can change; it can be stopped, every connection cut, and started again
// at the same address.
const types = { '.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json', '.js': 'text/javascript',
    '.svg': 'image/svg+xml', '.png': 'image/png' };
let serving = first;
const served = [];
const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path === '/' ? 'index.html' : path.slice(1);
    served.push(file);
    if (!readdirSync(serving).includes(file)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': types[extname(file)] }).end(readFileSync(join(serving, file)));
});
let port = 0;
const start = () => new Promise((done) => server.listen(port, '127.0.0.1', () => {
    port = server.address().port;
    done();
}));
const stop = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
});
before(start);
after(async () => {
    if (server.listening) {
        await stop();
    }
    rmSync(scratch, { recursive: true, force: true });
});

const desktop = { width: 1280, height: 800 };
const text_of = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);
const shown = (page) => page.wait_for(() => /\S/.test(document.getElementById('progress').textContent));
// When the first drawing was shown, from the start of the navigation, in
// milliseconds.
const drawn_after = (page) => page.evaluate(() => performance.getEntriesByName('celdemo-transcript-shown')[0].startTime);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const loads = 7;

test('the zip\'s folder holds every file the site needs, and nothing else', () => {
    assert.deepEqual(readdirSync(first).sort(),
        ['icon-192.png', 'icon-512.png', 'icon.svg', 'index.html', 'manifest.webmanifest', 'sw.js']);
    const manifest = JSON.parse(readFileSync(join(first, 'manifest.webmanifest'), 'utf8'));
    assert.deepEqual([manifest.lang, manifest.dir], ['en', 'ltr'], 'the manifest says its language');
    for (const icon of manifest.icons) {
        assert.ok(readdirSync(first).includes(icon.src), `the manifest's icon ${icon.src} is there`);
    }
    const png = (file) => readFileSync(join(first, file));
    for (const [file, size] of [['icon-192.png', 192], ['icon-512.png', 512]]) {
        assert.deepEqual([png(file).readUInt32BE(16), png(file).readUInt32BE(20)], [size, size], `${file} is ${size} pixels square`);
    }
});

for (const engine_name of engines) {
    describe(engine_name, () => {
        let engine;
        before(async () => {
            engine = await launch(engine_name, require, { scratch });
        });
        after(async () => {
            await engine?.close();
        });
        const url = () => `http://127.0.0.1:${port}/`;

        if (engine_name !== 'chromium') {
            test('over http: the run as the page shows it, and the service worker where the engine keeps one', async () => {
                serving = first;
                const page = await engine.open(url(), desktop);
                try {
                    await shown(page);
                    assert.equal(await text_of(page, 'stdout'), transcript);
                    assert.equal(await text_of(page, 'status'), '0');
                    assert.equal(await page.evaluate(() => document.getElementById('problem').hidden), true);
                    const worker = await page.evaluate(() => ('serviceWorker' in navigator
                        ? navigator.serviceWorker.ready.then(() => caches.keys()) : 'none'));
                    console.log(`# ${engine_name}: service worker ${worker === 'none' ? 'not offered by this engine' : `ready, caches ${worker}`}`);
                    if (worker !== 'none') {
                        assert.deepEqual(worker, [`celdemo-${version}`]);
                    }
                    await page.screenshot(join(screenshots, `${engine_name}.png`));
                } finally {
                    await page.close();
                }
            });
            return;
        }

        test('installable, and offline once installed: the whole run, a step by its address, the drawing, a changed run', async () => {
            serving = first;
            // Online, as a first visit finds it: no worker yet.
            const online = [];
            for (let i = 0; i < loads; ++i) {
                const visit = await engine.open(url(), desktop);
                await shown(visit);
                online.push(await drawn_after(visit));
                await visit.close();
            }
            const page = await engine.open(url(), { ...desktop, lasting: true });
            try {
                await shown(page);
                assert.equal(await text_of(page, 'stdout'), transcript);
                const { errors, data } = await page.protocol('Page.getAppManifest');
                assert.deepEqual(errors, [], 'the manifest has no errors');
                assert.equal(JSON.parse(data).display, 'standalone');
                // The worker takes the page over once it is active.
                await page.wait_for(() => navigator.serviceWorker.controller !== null);
                assert.deepEqual(await page.evaluate(() => caches.keys()), [`celdemo-${version}`]);
                assert.deepEqual((await page.protocol('Page.getInstallabilityErrors')).installabilityErrors, [],
                    'nothing keeps the browser from installing it');

                // No network: the browser offline, and the server gone.
                await page.offline(true);
                await stop();
                served.length = 0;
                const offline = [];
                for (let i = 0; i < loads; ++i) {
                    await page.goto(url());
                    await shown(page);
                    offline.push(await drawn_after(page));
                }
                assert.equal(await text_of(page, 'stdout'), transcript);
                assert.equal(await text_of(page, 'status'), '0');
                await page.goto(`${url()}index.html#line=7`);
                await shown(page);
                assert.match(await text_of(page, 'progress'), /^Line 7 of 12\./);
                assert.equal(await page.evaluate(() => document.querySelectorAll('#drawing g.cell').length), 2);
                await page.goto(`${url()}?cut=35.next&to=14&after=10#line=10`);
                await shown(page);
                assert.equal(await text_of(page, 'stdout'), first_lines(10));
                await page.evaluate(() => {
                    const select = document.getElementById('cut-to');
                    select.value = 'stray';
                    select.dispatchEvent(new Event('change', { bubbles: true }));
                });
                await page.click('#run');
                assert.match(await page.evaluate(() => location.search), /to=stray/);
                assert.match(await text_of(page, 'memory-text'), /where no cell is/);
                // Every language, offline too: Arabic, chosen from the menu.
                await page.evaluate(() => {
                    const select = document.getElementById('language');
                    select.value = 'ar';
                    select.dispatchEvent(new Event('change', { bubbles: true }));
                });
                await page.wait_for(() => document.documentElement.lang === 'ar' && document.documentElement.dir === 'rtl');
                assert.equal(await text_of(page, 'stdout'), first_lines(10));
                await page.screenshot(join(screenshots, 'chromium-offline.png'));
                assert.deepEqual(served, [], 'the server was not asked');
                const told = `online, a first visit: ${median(online).toFixed(1)} ms; offline, from the worker's cache: ` +
                    `${median(offline).toFixed(1)} ms (medians of ${loads} loads each, from navigation start to the first drawing)`;
                writeFileSync(join(screenshots, 'timing.txt'), `${told}\n`);
                console.log(`# chromium: ${told}`);

                // A second version at the same address: it installs beside
                // the first, takes over after a reload, and only its own
                // files stay.
                await page.offline(false);
                serving = second;
                await start();
                await page.goto(url());
                await page.wait_for(async (name) => (await caches.keys()).join() === name, `celdemo-${second_version}`);
                await page.goto(url());
                await shown(page);
                assert.equal(await page.evaluate(() => document.querySelector('.version').textContent), second_version);
                assert.deepEqual(await page.evaluate(() => caches.keys()), [`celdemo-${second_version}`]);
                const kept = await page.evaluate((name) => caches.open(name).then((cache) => cache.keys())
                    .then((requests) => requests.map((request) => new URL(request.url).pathname).sort()), `celdemo-${second_version}`);
                assert.deepEqual(kept, ['/', '/icon-192.png', '/icon-512.png', '/icon.svg', '/index.html', '/manifest.webmanifest']);
                assert.ok(await page.evaluate((name) => caches.open(name).then((cache) => cache.match('index.html'))
                    .then((response) => response.text()).then((text) => text.includes(name.replace('celdemo-', '>'))),
                `celdemo-${second_version}`), 'the second version\'s page is the one kept');
            } finally {
                await page.close();
            }
        });
    });
}
