// The page as a learner meets it, in Debian's headless chromium: opened
// from disk and from a server on 127.0.0.1, it runs the program and shows
// its standard output byte for byte, its standard error and its status;
// step by step, one line at a time, from the keyboard; the failures that
// the host can cause; the problems that stop a page from running at all;
// and an accessibility check in light and dark, on a phone-sized screen.
// A screenshot of each state goes to CELDEMO_SCREENSHOTS.
//
// Set by CTest:
//   CELDEMO_PAGE          the built celdemo.html
//   CELDEMO_TRANSCRIPT    the twelve lines of a normal run
//   CELDEMO_WEB_TOOLS     the folder whose node_modules has playwright-core and
//                         axe-core, as npm installed them from the lock file
//   CELDEMO_SCREENSHOTS   where the screenshots go
//   CELDEMO_CHROMIUM      the browser, /usr/bin/chromium unless set
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { asks_for_fd_read, damaged } from './modules.mjs';

const require = createRequire(resolve(process.env.CELDEMO_WEB_TOOLS, 'package.json'));
const { chromium } = require('playwright-core');
const axe_source = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const page_text = readFileSync(process.env.CELDEMO_PAGE, 'utf8');
const transcript = readFileSync(process.env.CELDEMO_TRANSCRIPT, 'utf8');
const license = readFileSync(new URL('../../LICENSE', import.meta.url), 'utf8');
const screenshots = process.env.CELDEMO_SCREENSHOTS;
mkdirSync(screenshots, { recursive: true });

// Variants of the page for the problems it must name, each with another
// module inlined: bytes that are no module, and a module that asks for a
// WASI function the page's host lacks (fd_read).
const with_module = (bytes) =>
    page_text.replace(/(<script type="application\/wasm" id="program">)[^<]*/, `$1${Buffer.from(bytes).toString('base64')}`);
const site = mkdtempSync(join(tmpdir(), 'celdemo-page-'));
const pages = {
    'celdemo.html': page_text,
    'damaged.html': with_module(damaged),
    'asks-for-more.html': with_module(asks_for_fd_read),
};
for (const [file, text] of Object.entries(pages)) {
    writeFileSync(join(site, file), text);
}

// Only this machine's loopback, and only the pages above.
const server = createServer((request, response) => {
    const file = request.url.slice(1);
    if (!(file in pages)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(pages[file]);
});

// No background traffic of the browser's own: this machine has no network.
const launch_options = {
    executablePath: process.env.CELDEMO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
};

let browser;
let origins;
before(async () => {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    origins = {
        file: pathToFileURL(site).href,
        http: `http://127.0.0.1:${server.address().port}`,
    };
    browser = await chromium.launch(launch_options);
});
after(async () => {
    await browser?.close();
    server.close();
    rmSync(site, { recursive: true, force: true });
});

// Opens `file` from `origin` in a page of its own; every request the page
// makes and every error it reports are kept, to be checked.
async function open(origin, file = 'celdemo.html', context_options = {}) {
    const context = await browser.newContext(context_options);
    const page = await context.newPage();
    const requests = [];
    const errors = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    page.on('pageerror', (error) => errors.push(error.message));
    const url = `${origins[origin]}/${file}`;
    await page.goto(url, { waitUntil: 'load' });
    return { page, context, requests, errors, url };
}

const text_of = (page, id) => page.locator(`#${id}`).evaluate((element) => element.textContent);
const lines_shown = async (page) => (await text_of(page, 'stdout')).split('\n').length - 1;
const shot = (page, name) => page.screenshot({ path: join(screenshots, `${name}.png`), fullPage: true });

const failures = [
    ['refuse_output', '', '\nraised DEVICE_ERROR : write to standard output failed: No space left on device\n'],
    ['small_heap', transcript.split('\n')[0] + '\n', '\nraised STORAGE_ERROR : heap exhausted\n'],
];

for (const origin of ['file', 'http']) {
    describe(`the page from ${origin}`, () => {
        test('shows the whole transcript, no standard error and status 0 as it loads', async () => {
            const { page, context, requests, errors, url } = await open(origin);
            await page.locator('#status').filter({ hasText: '0' }).waitFor();
            assert.equal(await text_of(page, 'stdout'), transcript);
            assert.equal(await text_of(page, 'stderr'), '');
            assert.equal(await text_of(page, 'status'), '0');
            assert.deepEqual(requests, [url], 'the page loads nothing but itself');
            assert.equal(await page.locator('.licence').textContent(), license, 'the licence goes with the program');
            assert.deepEqual(errors, []);
            const timing = await page.evaluate(() => ({
                load: performance.getEntriesByType('navigation')[0].loadEventStart,
                shown: performance.getEntriesByName('celdemo-transcript-shown')[0].startTime,
            }));
            const after_load = timing.shown - timing.load;
            writeFileSync(join(screenshots, `timing-${origin}.txt`),
                `transcript shown ${after_load.toFixed(1)} ms after the load event (negative: before it)\n`);
            console.log(`# ${origin}: transcript shown ${after_load.toFixed(1)} ms after the load event`);
            await shot(page, `${origin}-transcript`);
            await context.close();
        });

        test('goes through standard output one line at a time from the keyboard', async () => {
            const { page, context, errors } = await open(origin);
            await page.locator('#step').focus();
            await page.keyboard.press('Enter');
            for (let line = 1; line <= 12; ++line) {
                assert.equal(await lines_shown(page), line);
                assert.equal(await text_of(page, 'stdout'), transcript.split('\n').slice(0, line).join('\n') + '\n');
                if (line === 1 || line === 7) {
                    assert.equal(await text_of(page, 'status'), '', 'the status waits for the last line');
                    await shot(page, `${origin}-step-${line}`);
                }
                if (line < 12) {
                    assert.equal(await page.evaluate(() => document.activeElement.id), 'next');
                    await page.keyboard.press(line % 2 === 0 ? 'Enter' : 'Space');
                }
            }
            assert.equal(await text_of(page, 'stdout'), transcript);
            assert.equal(await text_of(page, 'status'), '0');
            assert.equal(await page.locator('#next').isDisabled(), true);
            await shot(page, `${origin}-step-end`);
            await page.locator('#run').click();
            assert.equal(await text_of(page, 'stdout'), transcript, 'run again shows it whole');
            assert.deepEqual(errors, []);
            await context.close();
        });

        for (const [situation, stdout, stderr] of failures) {
            test(`shows the program's own report when the console ${situation.replace('_', ' ')}`, async () => {
                const { page, context, errors } = await open(origin);
                await page.locator('#situation').selectOption(situation);
                await page.locator('#run').click();
                assert.equal(await text_of(page, 'stdout'), stdout);
                assert.equal(await text_of(page, 'stderr'), stderr);
                assert.equal(await text_of(page, 'status'), '1');
                assert.deepEqual(errors, []);
                await shot(page, `${origin}-${situation}`);
                await context.close();
            });
        }
    });
}

describe('problems that stop the page', () => {
    const problems = [
        ['damaged.html', /damaged: it is not a WebAssembly module/],
        ['asks-for-more.html', /does not provide: wasi_snapshot_preview1\.fd_read/],
    ];
    for (const [file, message] of problems) {
        test(`${file} says what is wrong`, async () => {
            const { page, context } = await open('http', file);
            const problem = page.locator('#problem');
            await problem.waitFor();
            assert.match(await problem.textContent(), message);
            assert.equal(await page.locator('#run').isDisabled(), true);
            await shot(page, `problem-${file.replace('.html', '')}`);
            await context.close();
        });
    }

    test('a browser without WebAssembly is told so', async () => {
        // As an old or locked-down browser is: no WebAssembly object at all.
        const context = await browser.newContext();
        await context.addInitScript(() => delete globalThis.WebAssembly);
        const page = await context.newPage();
        await page.goto(`${origins.http}/celdemo.html`, { waitUntil: 'load' });
        assert.match(await page.locator('#problem').textContent(), /cannot run WebAssembly/);
        assert.equal(await text_of(page, 'stdout'), '');
        await shot(page, 'problem-no-webassembly');
        await context.close();
    });
});

describe('accessibility (axe-core)', () => {
    const views = [
        ['desktop-light', { viewport: { width: 1280, height: 800 }, colorScheme: 'light' }],
        ['phone-dark', { viewport: { width: 375, height: 667 }, colorScheme: 'dark', isMobile: true, hasTouch: true }],
    ];
    for (const [view, options] of views) {
        test(`no violations, ${view}`, async () => {
            // axe is added to the page from outside, past the page's own policy.
            const { page, context } = await open('http', 'celdemo.html', { ...options, bypassCSP: true });
            await page.evaluate(axe_source);
            const results = await page.evaluate(() => globalThis.axe.run(document));
            const found = results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
            assert.deepEqual(found, []);
            console.log(`# axe ${view}: ${results.passes.length} rules passed, ${results.violations.length} violations`);
            // Nothing of the page is wider than the screen but the consoles,
            // which scroll sideways.
            const width = await page.evaluate(() => document.documentElement.scrollWidth);
            assert.ok(width <= options.viewport.width, `the page is ${width} px wide on a ${options.viewport.width} px screen`);
            await shot(page, `axe-${view}`);
            await context.close();
        });
    }
});
