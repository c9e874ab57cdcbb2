// How soon the page shows its first drawing, beside a page to compare it
// with (the text-only page of acb1508, which shows the run's text and no
// drawing), in headless Chromium from file://, each load in a fresh
// context: three clocks, all from the start of the navigation. The page's
// own mark, `celdemo-transcript-shown`, set once the first step is shown;
// from outside, a MutationObserver that the test sets once the page is
// parsed, before any script of the page's runs, noting when the drawing
// first holds a cell (on a page with no drawing, when standard output
// first holds text); and when the frame that first shows it is painted,
// its style and layout done: what a learner waits for.
// Prints the median of each, and their ratio, for each run of LOADS loads.
//
//   node bench/first_drawing.mjs PAGE BASE_PAGE TOOLS [LOADS] [RUNS]
//
// PAGE and BASE_PAGE may end in a query (celdemo.html?lang=ar).
//
// TOOLS is the build tree's web-tools folder, where npm put puppeteer-core
// (build/wasi/web-tools). bench/first-drawing.md keeps the figures and
// how the base page is built.
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const [page_path, base_path, tools, loads_text = '25', runs_text = '3'] = process.argv.slice(2);
if (!page_path || !base_path || !tools) {
    console.error('usage: node bench/first_drawing.mjs PAGE BASE_PAGE TOOLS [LOADS] [RUNS]');
    process.exit(2);
}
const loads = Number(loads_text);
const runs = Number(runs_text);
const puppeteer = createRequire(join(resolve(tools), 'package.json'))('puppeteer-core');

// Set once the page is parsed, before its own scripts run (the document
// is interactive before its module scripts run): notes when the first
// cell is drawn, or, with no drawing on the page, when the first text is
// written. It watches only the element that shows it: set on the whole
// document from the start, its records of every node that the parser
// made cost the load it measured some 55 ms, more on a larger page.
const watch = () => {
    document.addEventListener('readystatechange', () => {
        if (document.readyState !== 'interactive') {
            return;
        }
        const drawing = document.getElementById('drawing');
        const shown = drawing ?? document.getElementById('stdout');
        const seen = () => (drawing !== null ? drawing.querySelector('g.cell') !== null : /\S/.test(shown.textContent));
        const observer = new MutationObserver(() => {
            if (seen()) {
                window.celdemo_seen_at = performance.now();
                observer.disconnect();
                // The frame that shows it: its style, layout and paint
                // run after the animation frame's callbacks, before the
                // next task.
                requestAnimationFrame(() => {
                    const channel = new MessageChannel();
                    channel.port1.onmessage = () => {
                        window.celdemo_painted_at = performance.now();
                    };
                    channel.port2.postMessage(null);
                });
            }
        });
        observer.observe(shown, { childList: true, subtree: true, characterData: true });
    });
};

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browser = await puppeteer.launch({
    browser: 'chrome', executablePath: process.env.CELDEMO_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
        '--disable-sync'],
});
// One load of `path`: { mark, seen, painted }, in milliseconds from navigation start.
async function load(path) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.evaluateOnNewDocument(watch);
    // A page's path may end in an address's query: celdemo.html?lang=ar.
    const [file, query] = path.split(/\?(.*)/);
    await page.goto(`${pathToFileURL(resolve(file)).href}${query === undefined ? '' : `?${query}`}`);
    await page.waitForFunction(() => performance.getEntriesByName('celdemo-transcript-shown').length > 0 &&
        window.celdemo_painted_at !== undefined);
    const times = await page.evaluate(() => ({
        mark: performance.getEntriesByName('celdemo-transcript-shown')[0].startTime, seen: window.celdemo_seen_at,
        painted: window.celdemo_painted_at,
    }));
    await context.close();
    return times;
}

try {
    // One load of each first, unmeasured: the browser's own start-up.
    await load(page_path);
    await load(base_path);
    for (let run = 1; run <= runs; ++run) {
        const page = [];
        const base = [];
        // Alternated, so that whatever else the machine does falls on both.
        for (let i = 0; i < loads; ++i) {
            page.push(await load(page_path));
            base.push(await load(base_path));
        }
        const figures = Object.fromEntries(['mark', 'seen', 'painted'].map((clock) => {
            const ours = median(page.map((times) => times[clock]));
            const theirs = median(base.map((times) => times[clock]));
            return [clock, { ours, theirs, ratio: ours / theirs }];
        }));
        console.log(`run ${run}, medians of ${loads} loads: ` + Object.entries(figures).map(([clock, { ours, theirs, ratio }]) =>
            `${{ mark: 'the page\'s mark', seen: 'seen from outside', painted: 'painted' }[clock]} ${ours.toFixed(1)} ms against ` +
            `${theirs.toFixed(1)} ms, ${ratio.toFixed(2)}x`).join('; '));
    }
} finally {
    await browser.close();
}
