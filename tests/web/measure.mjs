// Measures the web version in headless Chromium (not a test: it prints figures):
//   - the processor time the whole browser uses over ten seconds with an
//     empty page, then with the game's page idle at its first screen, in the
//     same run, each after 20 s of settling (a new browser, and the browser's
//     background compilation of the program's hot code, take their time);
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
    const start = performance.now();
    await sleep(seconds * 1000);
    const elapsed = (performance.now() - start) / 1000;
    const after = await page.metrics();
    return {
        share: (treeTicks(pid) - before) / 100 / elapsed * 100,
        busy: (after.TaskDuration - metrics.TaskDuration) * 1000 / elapsed,
    };
}

const server = await serve(resolve(options.site), 0);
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
await sleep(Number(options.settle) * 1000);
const game = await cpuShare(pid, page);

console.log(`idle processor time over ${seconds} s, the whole browser, in % of one core` +
            ` (and the page's main thread busy, in ms a second):`);
console.log(`  empty page ${empty.share.toFixed(2)} % (${empty.busy.toFixed(2)} ms/s),` +
            ` the game's page at its first screen ${game.share.toFixed(2)} % (${game.busy.toFixed(2)} ms/s),` +
            ` difference ${(game.share - empty.share).toFixed(2)} %`);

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
