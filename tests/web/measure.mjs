// Measures the web version in headless Chromium (not a test: it prints figures):
//   - the processor time the whole browser uses over ten seconds with an
//     empty page, then with the game's page idle at its first screen, at the
//     main menu (the status line's clock), and in the New Game box (its edit
//     field's blinking cursor), in the same run, each after 20 s of settling
//     (a new browser, and the browser's background compilation of the
//     program's hot code, take their time); for the game's page also the
//     frames put on the canvas and the picture rows they carried;
//   - what the page downloads to play a question set, raw and compressed
//     (gzip -9 and brotli, as a web server would send it).
//
//   node tests/web/measure.mjs [--site build-web/site] [--set GENERAL] [--seconds 10]
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const options = { site: 'build-web/site', set: 'GENERAL', seconds: '10', settle: '20', browser: '/usr/bin/chromium' };
for (let i = 2; i + 1 < process.argv.length; i += 2)
    options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const seconds = Number(options.seconds);
const sleep = ms => new Promise(done => setTimeout(done, ms));

// Processor time (user + system, in clock ticks of 1/100 s) of a process and
// everything it started.
function treeTicks(root) {
    const parents = new Map();
    const ticks = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            parents.set(Number(entry), Number(fields[1]));
            ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
        } catch {
            // the process ended meanwhile
        }
    }
    let total = 0;
    for (const [pid, t] of ticks) {
        for (let p = pid; p; p = parents.get(p)) {
            if (p === root) {
                total += t;
                break;
            }
        }
    }
    return total;
}

// The share of one core the browser used over the measurement, and the busy
// time of the page's main thread (its tasks) in milliseconds a second.
async function cpuShare(pid, page) {
    const before = treeTicks(pid);
    const metrics = await page.metrics();
    const shownBefore = await shownSoFar(page);
    const start = performance.now();
    await sleep(seconds * 1000);
    const elapsed = (performance.now() - start) / 1000;
    const after = await page.metrics();
    const shownAfter = await shownSoFar(page);
    return {
        share: (treeTicks(pid) - before) / 100 / elapsed * 100,
        busy: (after.TaskDuration - metrics.TaskDuration) * 1000 / elapsed,
        frames: shownAfter.frames - shownBefore.frames,
        pixels: shownAfter.pixels - shownBefore.pixels,
        ms: shownAfter.ms - shownBefore.ms,
    };
}

// The frames the program hands the page (Module.mwHost.show), and the pixels
// of the 640 x 350 picture they carry: each is converted by the page (from
// the program's words to the canvas's bytes) and put on the canvas, after
// the program converted it. A page whose host takes whole pictures
// (show(pixels, border)) counts 640 x 350 pixels a frame; one that takes
// pieces (show(pixels, pieces, count, border), each piece four words: first
// row, end row, first column, end column) counts the pieces' pixels.
// The time of the program's whole present path (its conversion, then the
// page's) is taken between the clock readings the program makes before and
// after it.
async function countShown(page) {
    await page.evaluate(() => {
        window.shown = { frames: 0, pixels: 0, ms: 0 };
        const clock = Module.mwHost.clock;
        let lastReading = 0;
        let presentedFrom = -1;
        Module.mwHost.clock = () => {
            const now = performance.now();
            if (presentedFrom >= 0) {
                shown.ms += now - presentedFrom;
                presentedFrom = -1;
            }
            lastReading = now;
            return clock();
        };
        const show = Module.mwHost.show;
        Module.mwHost.show = (...args) => {
            presentedFrom = lastReading;
            shown.frames++;
            if (args.length < 4) {
                shown.pixels += 640 * 350;
            } else {
                for (let i = 0; i < args[2]; i++) {
                    const [top, bottom, left, right] = HEAP32.subarray((args[1] >> 2) + 4 * i, (args[1] >> 2) + 4 * i + 4);
                    shown.pixels += (bottom - top) * (right - left);
                }
            }
            return show(...args);
        };
    });
}

async function shownSoFar(page) {
    return page.evaluate(() => window.shown || { frames: 0, pixels: 0, ms: 0 });
}

function report(label, m) {
    const perFrame = m.frames ? m.pixels / m.frames : 0;
    let line = `  ${label}: ${m.share.toFixed(2)} % (${m.busy.toFixed(2)} ms/s)`;
    if (label !== 'empty page')
        line += `, ${m.frames} frames, ${m.pixels} pixels put on the canvas (${Math.round(perFrame * 4)} bytes a frame),` +
                ` presenting ${m.ms.toFixed(1)} ms (${m.frames ? (m.ms / m.frames).toFixed(3) : '-'} ms a frame)`;
    console.log(line);
}

// Cross-origin isolated, so that the page's timer counts in microseconds.
const server = await serve(resolve(options.site), 0,
                           { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
const url = `http://127.0.0.1:${server.address().port}/mw.html?set=${options.set}`;
const profile = mkdtempSync(join(tmpdir(), 'mw-measure-'));
const browser = await puppeteer.launch({
    executablePath: options.browser,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--mute-audio'],
});
const pid = browser.process().pid;
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 700 });

// Idle processor time: an empty page, then the game's page.
await page.goto('about:blank');
await sleep(Number(options.settle) * 1000);
const empty = await cpuShare(pid, page);

const downloads = [];
page.on('response', async response => {
    try {
        const body = await response.buffer();
        downloads.push({ url: new URL(response.url()).pathname, bytes: body });
    } catch {
        // a response without a body
    }
});
await page.goto(url);
await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 30000 });
await countShown(page);
const isolated = await page.evaluate(() => crossOriginIsolated);
await sleep(Number(options.settle) * 1000);
const game = await cpuShare(pid, page);
// The opening box closed: the main menu, whose status line shows the clock.
await page.keyboard.press('Enter');
await sleep(Number(options.settle) * 1000);
const menu = await cpuShare(pid, page);
// The New Game box: the cursor of its edit field blinks.
await page.keyboard.down('AltLeft');
await page.keyboard.press('KeyN');
await page.keyboard.up('AltLeft');
await sleep(Number(options.settle) * 1000);
const blinking = await cpuShare(pid, page);

console.log(`processor time over ${seconds} s, the whole browser, in % of one core` +
            ` (and the page's main thread busy, in ms a second):`);
if (!isolated)
    console.log('  (the page is not cross-origin isolated: its timer counts in steps of 0.1 ms)');
report('empty page', empty);
report('the game\'s page at its first screen', game);
report('at the main menu', menu);
report('in the New Game box (blinking cursor)', blinking);
console.log(`  difference from the empty page: first screen ${(game.share - empty.share).toFixed(2)} %,` +
            ` main menu ${(menu.share - empty.share).toFixed(2)} %, blinking cursor ${(blinking.share - empty.share).toFixed(2)} %`);

let raw = 0, gzip = 0, brotli = 0;
console.log(`download of ${url.replace(/^.*\//, '')}:`);
for (const d of downloads.sort((a, b) => b.bytes.length - a.bytes.length)) {
    const g = gzipSync(d.bytes, { level: 9 }).length;
    const b = brotliCompressSync(d.bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += d.bytes.length;
    gzip += g;
    brotli += b;
    console.log(`  ${d.url.padEnd(24)} ${String(d.bytes.length).padStart(8)} bytes, gzip ${String(g).padStart(7)}, brotli ${String(b).padStart(7)}`);
}
console.log(`  ${'total'.padEnd(24)} ${String(raw).padStart(8)} bytes, gzip ${String(gzip).padStart(7)}, brotli ${String(brotli).padStart(7)}`);

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
