// The page as a learner meets it, in Debian's headless chromium: opened
// from disk and from a server on 127.0.0.1, it runs the program and shows
// its standard output byte for byte, its standard error and its status,
// and the list as it stands in the program's memory at each line; steps
// back and forth by keys and buttons, opens at #line=N, cuts a link and
// shows the program's own check catching it; the failures that the host
// can cause; the problems that stop a page from running at all; and an
// accessibility check in each state, light and dark, desktop and phone.
// A screenshot of each state goes to CELDEMO_SCREENSHOTS.
//
// Set by CTest:
//   CELDEMO_PAGE          the built celdemo.html
//   CELDEMO_PAGE_22       the page built from a source whose second cell holds 22
//   CELDEMO_SOURCE        the program's source, src/celdemo.cpp, for its lines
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
import { gzipSync } from 'node:zlib';

import { asks_for_fd_read, damaged } from './modules.mjs';

const require = createRequire(resolve(process.env.CELDEMO_WEB_TOOLS, 'package.json'));
const { chromium } = require('playwright-core');
const axe_source = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const page_text = readFileSync(process.env.CELDEMO_PAGE, 'utf8');
const transcript = readFileSync(process.env.CELDEMO_TRANSCRIPT, 'utf8');
const transcript_lines = transcript.split('\n').slice(0, -1).map((line) => `${line}\n`);
const license = readFileSync(new URL('../../LICENSE', import.meta.url), 'utf8');
const source_lines = readFileSync(process.env.CELDEMO_SOURCE, 'utf8').split('\n');
const screenshots = process.env.CELDEMO_SCREENSHOTS;
// Each run's screenshots, and none left from an earlier one.
rmSync(screenshots, { recursive: true, force: true });
mkdirSync(screenshots, { recursive: true });

// The line of the program's source that holds `text`.
const line_of = (text) => {
    const line = source_lines.findIndex((candidate) => candidate.includes(text)) + 1;
    assert.ok(line > 0, `celdemo.cpp has no ${JSON.stringify(text)}`);
    return line;
};

// Variants of the page for the problems it must name, each with another
// module inlined: bytes that are no module, and a module that asks for a
// WASI function the page's host lacks (fd_read).
const with_module = (bytes) =>
    page_text.replace(/(<script type="application\/gzip" id="program">)[^<]*/,
        `$1${gzipSync(Buffer.from(bytes)).toString('base64')}`);
const site = mkdtempSync(join(tmpdir(), 'celdemo-page-'));
const pages = {
    'celdemo.html': page_text,
    'celdemo-22.html': readFileSync(process.env.CELDEMO_PAGE_22, 'utf8'),
    'damaged.html': with_module(damaged),
    'asks-for-more.html': with_module(asks_for_fd_read),
};
for (const [file, text] of Object.entries(pages)) {
    writeFileSync(join(site, file), text);
}

// Only this machine's loopback, and only the pages above.
const server = createServer((request, response) => {
    const file = new URL(request.url, 'http://127.0.0.1').pathname.slice(1);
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

const desktop = { viewport: { width: 1280, height: 800 } };
const phone = { viewport: { width: 375, height: 667 }, isMobile: true, hasTouch: true };
// 150 % zoom on a 1280 x 800 projector: the page is laid out in 853 x 533
// CSS pixels.
const zoomed = { viewport: { width: 853, height: 533 }, deviceScaleFactor: 1.5 };

// with_page(ORIGIN, FILE, OPTIONS, CHECK): opens `file` (with its
// fragment) from `origin` in a context of its own, waits for the run to
// be shown, and gives CHECK the page, with every request the page made and
// every error it reported kept to be checked; the context is closed
// whatever CHECK does.
async function with_page(origin, file, context_options, check, { wait = true, init } = {}) {
    const context = await browser.newContext(context_options);
    try {
        if (init) {
            await context.addInitScript(init);
        }
        const page = await context.newPage();
        const requests = [];
        const errors = [];
        page.on('request', (request) => requests.push(request.url()));
        page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
        page.on('pageerror', (error) => errors.push(error.message));
        const url = `${origins[origin]}/${file}`;
        await page.goto(url, { waitUntil: 'load' });
        if (wait) {
            await page.locator('#progress').filter({ hasText: /\S/ }).waitFor();
        }
        await check({ page, requests, errors, url });
    } finally {
        await context.close();
    }
}

const text_of = (page, id) => page.locator(`#${id}`).evaluate((element) => element.textContent);
const shot = (page, name) => page.screenshot({ path: join(screenshots, `${name}.png`), fullPage: true });
const first_lines = (count) => transcript_lines.slice(0, count).join('');
const fragment = (page) => page.evaluate(() => location.hash);

// What the page shows of standard output at line `line`: the lines up to
// it, the last one marked, and where the address says it is.
async function assert_at_line(page, line, total = 12) {
    assert.equal(await text_of(page, 'stdout'), first_lines(line), `lines 1 to ${line}`);
    assert.equal(await page.locator('#stdout .current').textContent(), transcript_lines[line - 1]);
    assert.match(await text_of(page, 'progress'), new RegExp(`^Line ${line} of ${total}\\.`));
    assert.equal(await fragment(page), `#line=${line}`);
}

// The drawing as a learner reads it: the values in the cells, in order,
// with their links; the lost cells; the named links' labels.
const drawing = (page) => page.locator('#drawing').evaluate((svg) => ({
    cells: [...svg.querySelectorAll('g.cell:not(.lost)')].map((cell) => [...cell.querySelectorAll('text')]
        .map((text) => text.textContent).join(' ')),
    lost: [...svg.querySelectorAll('g.cell.lost')].map((cell) => [...cell.querySelectorAll('text')]
        .map((text) => text.textContent).join(' ')),
    names: [...svg.querySelectorAll('text.name')].map((text) => text.textContent).sort(),
    arrows: svg.querySelectorAll('g.cell .arrow').length,
}));

// The drawing and its text alternative at a line of a normal run. The
// addresses are the heap's: a cell is named by the address it has where
// it first appears, and must keep it.
const cell = '(0x[0-9a-f]+)';
const at_line = {
    1: { cells: [], lost: [], names: ['current = null', 'head = null', 'new_cell = null'], arrows: 0,
        text: /^After line 1: head: null; new_cell: null; current: null\. No cell yet\.$/ },
    3: { cells: [/^14 null 0x/, /^0 null 0x/], lost: [], names: ['current = null', 'head', 'new_cell'], arrows: 0,
        text: new RegExp(`^After line 3: head → cell ${cell} holding 14 → null; new_cell → cell ${cell} holding 0 → null; current: null\\.$`) },
    7: { cells: [/^14 0x/, /^21 null 0x/], lost: [], names: ['current', 'head', 'new_cell'], arrows: 1,
        text: new RegExp(`^After line 7: head → cell ${cell} holding 14 → cell ${cell} holding 21 → null; new_cell → cell \\2; current → cell \\2\\.$`) },
    8: { cells: [/^14 0x/, /^21 null 0x/, /^35 null 0x/], lost: [], names: ['current', 'head', 'new_cell'], arrows: 1,
        text: new RegExp(`^After line 8: head → cell ${cell} holding 14 → cell ${cell} holding 21 → null; new_cell → cell ${cell} holding 35 → null; current → cell \\2\\.$`) },
    9: { cells: [/^14 0x/, /^21 null 0x/, /^35 null 0x/], lost: [], names: ['current', 'head', 'new_cell'], arrows: 1,
        text: new RegExp(`^After line 9: head → cell ${cell} holding 14 → cell ${cell} holding 21 → null; new_cell → cell ${cell} holding 35 → null; current → cell \\2\\.$`) },
    12: { cells: [/^14 0x/, /^21 0x/, /^35 null 0x/], lost: [], names: ['current', 'head', 'new_cell'], arrows: 2,
        text: new RegExp(`^After line 12: head → cell ${cell} holding 14 → cell ${cell} holding 21 → cell ${cell} holding 35 → null; new_cell → cell \\3; current → cell \\3\\.$`) },
};

async function assert_drawing(page, expected) {
    const drawn = await drawing(page);
    assert.equal(drawn.cells.length, expected.cells.length, `cells drawn: ${drawn.cells}`);
    expected.cells.forEach((pattern, i) => assert.match(drawn.cells[i], pattern));
    assert.equal(drawn.lost.length, expected.lost.length, `lost cells drawn: ${drawn.lost}`);
    expected.lost.forEach((pattern, i) => assert.match(drawn.lost[i], pattern));
    assert.deepEqual(drawn.names, expected.names);
    assert.equal(drawn.arrows, expected.arrows, 'arrows between cells');
    const text = await text_of(page, 'memory-text');
    assert.match(text, expected.text);
    return text;
}

const failures = [
    ['refuse_output', '', '\nraised DEVICE_ERROR : write to standard output failed: No space left on device\n'],
    ['small_heap', transcript_lines[0], '\nraised STORAGE_ERROR : heap exhausted\n'],
];

for (const origin of ['file', 'http']) {
    describe(`the page from ${origin}`, () => {
        test('shows the whole transcript, no standard error, status 0 and the final list as it loads', async () => {
            await with_page(origin, 'celdemo.html', desktop, async ({ page, requests, errors, url }) => {
                assert.equal(await text_of(page, 'stdout'), transcript);
                assert.equal(await text_of(page, 'stderr'), '');
                assert.equal(await text_of(page, 'status'), '0');
                assert.equal(await text_of(page, 'progress'), 'Line 12 of 12. The run is over.');
                assert.equal(await fragment(page), '', 'the whole run, at no line in particular');
                await assert_drawing(page, at_line[12]);
                assert.deepEqual(requests, [url], 'the page loads nothing but itself');
                assert.equal(await page.locator('.licence').textContent(), license, 'the licence goes with the program');
                assert.deepEqual(errors, []);
                const timing = await page.evaluate(() => ({
                    load: performance.getEntriesByType('navigation')[0].loadEventStart,
                    shown: performance.getEntriesByName('celdemo-transcript-shown')[0].startTime,
                }));
                const after_load = timing.shown - timing.load;
                writeFileSync(join(screenshots, `timing-${origin}.txt`),
                    `transcript and drawing shown ${timing.shown.toFixed(1)} ms after navigation start, ` +
                    `${after_load.toFixed(1)} ms after the load event (negative: before it)\n`);
                console.log(`# ${origin}: transcript and drawing shown ${timing.shown.toFixed(1)} ms after navigation start`);
                await shot(page, `${origin}-transcript`);
            });
        });

        test('steps back and forth from the keyboard, wherever the focus is, the output box included', async () => {
            await with_page(origin, 'celdemo.html', desktop, async ({ page, errors }) => {
                await page.locator('#stdout').focus();
                await page.keyboard.press('Home');
                await assert_at_line(page, 1);
                assert.equal(await text_of(page, 'status'), '', 'the status waits for the last line');
                assert.equal(await text_of(page, 'stderr'), '');
                for (let line = 2; line <= 12; ++line) {
                    await page.keyboard.press(['ArrowRight', 'Enter', 'Space'][line % 3]);
                    await assert_at_line(page, line);
                }
                assert.equal(await text_of(page, 'status'), '0');
                await page.keyboard.press('Enter');
                await assert_at_line(page, 12);
                await page.keyboard.press('ArrowLeft');
                await page.keyboard.press('ArrowLeft');
                await assert_at_line(page, 10);
                assert.equal(await text_of(page, 'status'), '');
                await page.locator('summary').focus();
                await page.keyboard.press('ArrowRight');
                await assert_at_line(page, 11);
                await page.keyboard.press('End');
                await assert_at_line(page, 12);
                // Inside the select, the keys are the select's.
                await page.locator('#situation').focus();
                await page.keyboard.press('Home');
                await assert_at_line(page, 12);
                assert.deepEqual(errors, []);
            });
        });

        test('steps back and forth by the buttons; the last line leaves the focus where Enter starts nothing new', async () => {
            await with_page(origin, 'celdemo.html', desktop, async ({ page, errors }) => {
                await page.locator('#first').click();
                await assert_at_line(page, 1);
                assert.equal(await page.locator('#back').isDisabled(), true);
                await page.locator('#next').click();
                await page.locator('#next').click();
                await assert_at_line(page, 3);
                await page.locator('#back').click();
                await assert_at_line(page, 2);
                await page.locator('#last').click();
                await assert_at_line(page, 12);
                await page.locator('#first').click();
                await page.locator('#next').focus();
                for (let line = 2; line <= 12; ++line) {
                    await page.keyboard.press('Enter');
                    await assert_at_line(page, line);
                }
                assert.equal(await page.locator('#next').isDisabled(), true);
                assert.notEqual(await page.evaluate(() => document.activeElement.id), 'run');
                await page.keyboard.press('Enter');
                await assert_at_line(page, 12);
                assert.equal(await text_of(page, 'status'), '0');
                await shot(page, `${origin}-step-end`);
                await page.locator('#run').click();
                assert.equal(await text_of(page, 'stdout'), transcript, 'run again shows it whole');
                assert.equal(await fragment(page), '');
                assert.deepEqual(errors, []);
            });
        });

        for (const [situation, stdout, stderr] of failures) {
            test(`shows the program's own report when the console ${situation.replace('_', ' ')}`, async () => {
                await with_page(origin, 'celdemo.html', desktop, async ({ page, errors }) => {
                    await page.locator('#situation').selectOption(situation);
                    assert.equal(await text_of(page, 'stdout'), stdout);
                    assert.equal(await text_of(page, 'stderr'), stderr);
                    assert.equal(await text_of(page, 'status'), '1');
                    assert.deepEqual(errors, []);
                    await shot(page, `${origin}-${situation}`);
                });
            });
        }
    });
}

describe('the list in memory, drawn', () => {
    for (const line of [1, 3, 7, 8, 9, 12]) {
        test(`at line ${line}, opened from #line=${line}`, async () => {
            await with_page('http', `celdemo.html#line=${line}`, desktop, async ({ page, errors }) => {
                await assert_at_line(page, line);
                await assert_drawing(page, at_line[line]);
                assert.deepEqual(errors, []);
                await shot(page, `line-${line}`);
            });
        });
    }

    test('addresses are the same from line to line, and a step back draws the earlier list again', async () => {
        await with_page('file', 'celdemo.html#line=7', desktop, async ({ page }) => {
            const [, first, second] = (await assert_drawing(page, at_line[7])).match(at_line[7].text);
            await page.keyboard.press('End');
            const [, first_again, second_again] = (await assert_drawing(page, at_line[12])).match(at_line[12].text);
            assert.deepEqual([first_again, second_again], [first, second]);
            await page.keyboard.press('Home');
            await page.keyboard.press('ArrowRight');
            await page.keyboard.press('ArrowRight');
            await assert_drawing(page, at_line[3]);
        });
    });

    test('what memory holds, not what a table expects: a program whose second cell holds 22 is drawn so', async () => {
        await with_page('http', 'celdemo-22.html#line=7', desktop, async ({ page }) => {
            assert.equal(await page.locator('#stdout .current').textContent(), '         14         22\n');
            const drawn = await drawing(page);
            assert.match(drawn.cells[1], /^22 null 0x/);
            assert.match(await text_of(page, 'memory-text'), / holding 22 → null;/);
        });
    });
});

describe('a link cut', () => {
    const insertion_check = line_of('CHECK_LINK(current)->next = new_cell;');
    const report = `\nraised CONSTRAINT_ERROR : celdemo.cpp:${insertion_check} access check failed\n`;

    test('head\'s cell\'s link cut after line 9: the insertion\'s check reports it', async () => {
        await with_page('http', 'celdemo.html', desktop, async ({ page, errors }) => {
            await page.locator('#cut').selectOption('head.next');
            await page.locator('#cut-after').selectOption('9');
            assert.equal(await text_of(page, 'stdout'), first_lines(9));
            assert.equal(await text_of(page, 'stderr'), report);
            assert.equal(await text_of(page, 'status'), '1');
            const drawn = await drawing(page);
            assert.match(drawn.cells[0], /^14 null 0x[0-9a-f]+ cut$/, 'the cut link is null, marked as cut');
            assert.match(await text_of(page, 'memory-text'), /^After line 9: head → cell 0x[0-9a-f]+ holding 14 → null \(cut\);/);
            assert.deepEqual(errors, []);
            await shot(page, 'cut-after-9');
        });
    });

    test('head\'s cell\'s link cut after line 6: 14 alone, the cell holding 21 lost once new_cell moves on', async () => {
        await with_page('http', 'celdemo.html#line=6', desktop, async ({ page, errors }) => {
            await page.locator('#cut').selectOption('head.next');
            await page.locator('#cut-after').selectOption('6');
            await assert_at_line(page, 6, 9);
            assert.equal((await drawing(page)).lost.length, 0, 'new_cell still holds the cell with 21');
            await page.keyboard.press('ArrowRight');
            assert.equal(await page.locator('#stdout .current').textContent(), '         14\n');
            await page.keyboard.press('ArrowRight');
            const drawn = await drawing(page);
            assert.equal(drawn.lost.length, 1);
            assert.match(drawn.lost[0], /^21 null 0x/);
            assert.match(await text_of(page, 'memory-text'), /Lost, as no link reaches it any more: cell 0x[0-9a-f]+ holding 21\.$/);
            await shot(page, 'cut-after-6-line-8');
            await page.keyboard.press('End');
            assert.equal(await text_of(page, 'stderr'), report);
            assert.equal(await text_of(page, 'status'), '1');
            assert.deepEqual(errors, []);
        });
    });
});

describe('mends', () => {
    test('a change of setting in the middle of a run starts a new one, at the same line', async () => {
        await with_page('http', 'celdemo.html#line=3', desktop, async ({ page }) => {
            await page.locator('#situation').selectOption('small_heap');
            assert.equal(await text_of(page, 'stdout'), transcript_lines[0]);
            assert.equal(await text_of(page, 'stderr'), '\nraised STORAGE_ERROR : heap exhausted\n');
            assert.equal(await text_of(page, 'status'), '1');
            assert.equal(await page.locator('#next').isDisabled(), true);
            await page.locator('#situation').selectOption('normal');
            await assert_at_line(page, 1);
        });
    });

    test('every write refused: the page says there is no line and why', async () => {
        await with_page('http', 'celdemo.html', desktop, async ({ page }) => {
            await page.locator('#situation').selectOption('refuse_output');
            assert.match(await text_of(page, 'progress'), /^No line: the run stopped before it ended its first line/);
            assert.doesNotMatch(await text_of(page, 'progress'), /Line 0 of 0/);
        });
    });

    test('a cut with nothing to cut says so', async () => {
        await with_page('http', 'celdemo.html', desktop, async ({ page }) => {
            await page.locator('#cut').selectOption('head.next.next');
            await page.locator('#cut-after').selectOption('2');
            assert.equal(await text_of(page, 'stdout'), transcript);
            assert.match(await text_of(page, 'progress'), /Nothing was cut: there was no the link in the cell after it right after line 2\./);
        });
    });

    test('with JavaScript off, no control looks usable', async () => {
        await with_page('http', 'celdemo.html', { ...desktop, javaScriptEnabled: false }, async ({ page }) => {
            const enabled = await page.locator('button:enabled, select:enabled').count();
            assert.equal(enabled, 0);
            await shot(page, 'no-javascript');
        }, { wait: false });
    });

    for (const [view, options, from] of [['phone', phone, 10], ['150 % zoom', zoomed, 9]]) {
        test(`stepping on a ${view} keeps the newest line in view`, async () => {
            await with_page('http', `celdemo.html#line=${from - 1}`, options, async ({ page }) => {
                await page.locator('#next').click();
                await assert_at_line(page, from);
                const box = await page.locator('#stdout .current').boundingBox();
                // Whole pixels: a line's box has fractions of one.
                assert.ok(box.y >= 0 && Math.floor(box.y + box.height) <= options.viewport.height,
                    `line ${from} at ${box.y} to ${box.y + box.height} of ${options.viewport.height}`);
                await shot(page, `step-${view.replace(/\W+/g, '-')}`);
            });
        });
    }

    test('the scroll bars of the output and the drawing take the page\'s colours', async () => {
        await with_page('http', 'celdemo.html', { ...desktop, colorScheme: 'dark' }, async ({ page }) => {
            for (const selector of ['#stdout', '.drawing']) {
                const colours = await page.locator(selector).evaluate((element) => getComputedStyle(element).scrollbarColor);
                assert.notEqual(colours, 'auto', `${selector} keeps the browser's own scroll bar`);
            }
        });
    });
});

describe('problems that stop the page', () => {
    const problems = [
        ['damaged.html', /damaged: it is not a WebAssembly module/],
        ['asks-for-more.html', /does not provide: wasi_snapshot_preview1\.fd_read/],
    ];
    for (const [file, message] of problems) {
        test(`${file} says what is wrong`, async () => {
            await with_page('http', file, desktop, async ({ page }) => {
                const problem = page.locator('#problem');
                await problem.waitFor();
                assert.match(await problem.textContent(), message);
                assert.equal(await page.locator('#run').isDisabled(), true);
                await shot(page, `problem-${file.replace('.html', '')}`);
            }, { wait: false });
        });
    }

    test('a browser without WebAssembly is told so', async () => {
        // As an old or locked-down browser is: no WebAssembly object at all.
        await with_page('http', 'celdemo.html', desktop, async ({ page }) => {
            assert.match(await page.locator('#problem').textContent(), /cannot run WebAssembly/);
            assert.equal(await text_of(page, 'stdout'), '');
            await shot(page, 'problem-no-webassembly');
        }, { wait: false, init: () => delete globalThis.WebAssembly });
    });
});

describe('accessibility (axe-core)', () => {
    const views = [
        ['desktop-light', { ...desktop, colorScheme: 'light' }],
        ['desktop-dark', { ...desktop, colorScheme: 'dark' }],
        ['phone-light', { ...phone, colorScheme: 'light' }],
        ['phone-dark', { ...phone, colorScheme: 'dark' }],
    ];
    const states = [
        ['whole-run', 'celdemo.html', null],
        ['line-1', 'celdemo.html#line=1', null],
        ['line-8-cut', 'celdemo.html#line=8', ['head.next', '6']],
        ['report', 'celdemo.html', ['head.next', '9']],
    ];
    for (const [view, options] of views) {
        test(`no violations and no sideways scroll, ${view}, in every state`, async () => {
            // axe is added to the page from outside, past the page's own policy.
            await with_page('http', 'celdemo.html', { ...options, bypassCSP: true }, async ({ page }) => {
                for (const [state, file, cut] of states) {
                    await page.goto(`${origins.http}/${file}`, { waitUntil: 'load' });
                    await page.locator('#progress').filter({ hasText: /\S/ }).waitFor();
                    if (cut !== null) {
                        await page.locator('#cut').selectOption(cut[0]);
                        await page.locator('#cut-after').selectOption(cut[1]);
                    }
                    await page.evaluate(axe_source);
                    const results = await page.evaluate(() => globalThis.axe.run(document));
                    const found = results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`);
                    assert.deepEqual(found, [], `${state}`);
                    console.log(`# axe ${view} ${state}: ${results.passes.length} rules passed, ${results.violations.length} violations`);
                    // Nothing of the page is wider than the screen but the
                    // consoles and the drawing, which scroll in their boxes.
                    const width = await page.evaluate(() => document.documentElement.scrollWidth);
                    assert.ok(width <= options.viewport.width, `${state}: the page is ${width} px wide on a ${options.viewport.width} px screen`);
                    await shot(page, `axe-${view}-${state}`);
                }
            });
        });
    }
});
