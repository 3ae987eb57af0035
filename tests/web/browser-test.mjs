// The web version in a real browser: Debian's Chromium, headless, driven
// through the DevTools protocol (puppeteer-core). The same input scripts are
// played twice: by the native program on the headless machine, which writes
// its pictures with `snapshot`, and by the browser, as real key and mouse
// events on the page; at every `snapshot` the page's canvas must show the
// headless machine's picture, pixel for pixel at 640 x 350, the status
// line's free-memory figure included. Then:
//   - the program ends in both with the same closing screen, and the
//     preferences it wrote are in the browser's storage, byte for byte as the
//     native program wrote them;
//   - after a reload the program finds them again (visit-again.txt runs, in
//     full screen, against the native program started a second time in the
//     same folder);
//   - a broken question set opened from the disk shows the program's own
//     message on the page, as the native program prints it;
//   - the event-loop test program, built for the browser too, gets from real
//     keys and clicks the same scan codes, characters, shift states and
//     positions as from the SDL window (scripts/window-input-check.sh), and
//     its sounds reach Web Audio;
//   - small changes of a few rows each (two in one frame) reach the canvas:
//     the program sends the page only the rows that changed.
//
//   node tests/web/browser-test.mjs --site build-web/site --mw build-test/mw
//
// Exit code 0 when everything matched, 1 on a failure, 77 when the browser
// cannot start here (the test is then skipped).
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const options = { site: 'build-web/site', mw: 'build-test/mw', browser: '/usr/bin/chromium', keep: false };
for (let i = 2; i < process.argv.length; i++) {
    const arg = process.argv[i];
    if (arg === '--keep')
        options.keep = true;
    else if (arg.startsWith('--') && i + 1 < process.argv.length)
        options[arg.slice(2)] = process.argv[++i];
}
const site = resolve(options.site);
const checkPage = resolve(options.check || join(site, '..', 'check'), 'mw_eventloop.html');
const mw = resolve(options.mw);
const kSet = 'GENERAL';
// The same fixed clock, date and random seed for both runs.
const kEnvironment = { MW_DATE: '2024-03-01', MW_TIME: '10:00:00', MW_SEED: '1' };
const kTickMs = 65536 * 1000 / 1193182;

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
    if (ok) {
        passed++;
        console.log(`ok: ${what}`);
    } else {
        failed++;
        console.log(`FAILED: ${what}${detail ? '\n  ' + detail : ''}`);
    }
    return ok;
}

const sleep = ms => new Promise(done => setTimeout(done, ms));

// ---------------------------------------------------------------------------
// Scripts (docs/scripted-input.md): the commands the browser can play.

function parseScript(path) {
    const steps = [];
    readFileSync(path, 'utf8').split('\n').forEach((raw, index) => {
        const line = raw.trim();
        if (!line || line.startsWith('#'))
            return;
        const [command, ...rest] = line.split(/\s+/);
        steps.push({ command: command.toLowerCase(), args: rest, text: line.slice(command.length).trim(), line: index + 1 });
    });
    return steps;
}

const kKeyNames = {
    '-': 'Minus', minus: 'Minus', '=': 'Equal', equals: 'Equal', '[': 'BracketLeft', ']': 'BracketRight',
    ';': 'Semicolon', "'": 'Quote', '`': 'Backquote', '\\': 'Backslash', ',': 'Comma', '.': 'Period',
    '/': 'Slash', esc: 'Escape', enter: 'Enter', tab: 'Tab', backspace: 'Backspace', bksp: 'Backspace',
    space: 'Space', up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home',
    end: 'End', pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete', 'kp.': 'NumpadDecimal',
    'kp+': 'NumpadAdd', 'kp-': 'NumpadSubtract', 'kp*': 'NumpadMultiply', 'kp/': 'NumpadDivide',
    kpenter: 'NumpadEnter', shift: 'ShiftLeft', lshift: 'ShiftLeft', rshift: 'ShiftRight', ctrl: 'ControlLeft',
    lctrl: 'ControlLeft', rctrl: 'ControlRight', alt: 'AltLeft', lalt: 'AltLeft', ralt: 'AltRight',
};

function keyCode(name) {
    const n = name.toLowerCase();
    if (/^[a-z]$/.test(n))
        return 'Key' + n.toUpperCase();
    if (/^[0-9]$/.test(n))
        return 'Digit' + n;
    if (/^f([1-9]|10)$/.test(n))
        return n.toUpperCase();  // F11 and F12 stay the browser's
    if (/^kp[0-9]$/.test(n))
        return 'Numpad' + n[2];
    if (kKeyNames[n])
        return kKeyNames[n];
    throw new Error(`the browser test cannot press "${name}"`);
}

// "Alt+F" -> ['AltLeft', 'KeyF']; "KP+" and "Alt+KP+" keep their plus.
function chord(name) {
    const parts = name.split('+');
    if (parts.length > 1 && parts[parts.length - 1] === '') {
        parts.pop();
        parts[parts.length - 1] += '+';
    }
    return parts.map(keyCode);
}

function unquote(text) {
    if (!text.startsWith('"'))
        return text;
    const body = text.slice(1, text.lastIndexOf('"'));
    return body.replace(/\\(.)/g, (_, c) => ({ n: '\n', t: '\t' }[c] || c));
}

// Plays a script on the page; `pictures` is the folder of the headless run's
// snapshots, which the canvas must match.
async function playInBrowser(page, steps, pictures, label) {
    const screen = await page.$('#canvas');
    const box = () => screen.boundingBox();
    let mouseAt = null;
    async function moveTo(x, y) {
        const r = await box();
        mouseAt = { x: r.x + (Number(x) + 0.5) * r.width / 640, y: r.y + (Number(y) + 0.5) * r.height / 350 };
        await page.mouse.move(mouseAt.x, mouseAt.y);
    }
    const keyboard = page.keyboard;
    const pause = () => sleep(30);  // one input at a time, as the headless machine feeds them
    for (const step of steps) {
        const { command, args } = step;
        if (command === 'key') {
            for (const name of args) {
                const codes = chord(name);
                for (const code of codes)
                    await keyboard.down(code);
                await pause();
                for (const code of codes.reverse())
                    await keyboard.up(code);
                await pause();
            }
        } else if (command === 'down' || command === 'up') {
            await keyboard[command](keyCode(args[0]));
            await pause();
        } else if (command === 'type') {
            for (const character of unquote(step.text)) {
                await keyboard.type(character);
                await pause();
            }
        } else if (command === 'move') {
            await moveTo(args[0], args[1]);
            await pause();
        } else if (command === 'press' || command === 'release' || command === 'click') {
            let rest = args;
            const button = rest[0] === 'right' ? 'right' : 'left';
            if (rest[0] === 'left' || rest[0] === 'right')
                rest = rest.slice(1);
            if (rest.length >= 2)
                await moveTo(rest[0], rest[1]);
            else if (!mouseAt)
                await moveTo(320, 175);
            if (command !== 'release')
                await page.mouse.down({ button });
            await pause();
            if (command !== 'press')
                await page.mouse.up({ button });
            await pause();
        } else if (command === 'wait') {
            await sleep(Number(args[0]) * kTickMs);
        } else if (command === 'snapshot') {
            const name = args[0];
            const want = readFileSync(join(pictures, name)).toString('base64');
            let result = null;
            const until = Date.now() + 5000;
            do {
                result = await page.evaluate(compareCanvas, want);
                if (result.differ === 0)
                    break;
                await sleep(100);
            } while (Date.now() < until);
            const saved = join(pictures, name.replace(/\.png$/i, '') + '-browser.png');
            if (result.differ)
                writeFileSync(saved, Buffer.from(result.picture, 'base64'));
            check(result.differ === 0, `${label}: the canvas shows ${name} as the headless machine drew it`,
                  `${result.differ} pixels differ, the first at ${result.first}; the browser's picture: ${saved}`);
        } else {
            throw new Error(`line ${step.line}: the browser test cannot play "${command}"`);
        }
    }
}

// Runs in the page: the canvas, taken back to 640 x 350 (it is the page
// enlarged by whole multiples), against a PNG picture.
async function compareCanvas(pngBase64) {
    const picture = new Image();
    picture.src = 'data:image/png;base64,' + pngBase64;
    await picture.decode();
    const reference = document.createElement('canvas');
    reference.width = 640;
    reference.height = 350;
    const referenceContext = reference.getContext('2d');
    referenceContext.drawImage(picture, 0, 0);
    const want = referenceContext.getImageData(0, 0, 640, 350).data;
    const canvas = document.getElementById('canvas');
    const sx = canvas.width / 640;
    const sy = canvas.height / 350;
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const shown = referenceContext.createImageData(640, 350);
    let differ = 0;
    let first = null;
    for (let y = 0; y < 350; y++) {
        for (let x = 0; x < 640; x++) {
            const g = ((y * sy) * canvas.width + x * sx) * 4;
            const w = (y * 640 + x) * 4;
            for (let c = 0; c < 4; c++)
                shown.data[w + c] = got[g + c];
            if (got[g] !== want[w] || got[g + 1] !== want[w + 1] || got[g + 2] !== want[w + 2]) {
                differ++;
                first = first || `(${x}, ${y})`;
            }
        }
    }
    if (!differ)
        return { differ };
    referenceContext.putImageData(shown, 0, 0);
    return { differ, first, picture: reference.toDataURL('image/png').split(',')[1] };
}

// ---------------------------------------------------------------------------
// Keys and clicks in the event-loop test program: the keys of
// scripts/window-input-check.sh (but for the keypad digits, whose meaning
// depends on a Num Lock state the browser test cannot set), with the events
// the SDL window gives for them.

const kKeyChecks = [
    [['KeyA'], '1E 61 00'], [['ShiftLeft', 'KeyA'], '1E 41 02'], [['Digit1'], '02 31 00'],
    [['ShiftLeft', 'Digit1'], '02 21 02'], [['Minus'], '0C 2D 00'], [['BracketLeft'], '1A 5B 00'],
    [['Semicolon'], '27 3B 00'], [['Quote'], '28 27 00'], [['Backquote'], '29 60 00'],
    [['Backslash'], '2B 5C 00'], [['Comma'], '33 2C 00'], [['Period'], '34 2E 00'], [['Slash'], '35 2F 00'],
    [['Space'], '39 20 00'], [['F1'], '3B 00 00'], [['F10'], '44 00 00'], [['Escape'], '01 1B 00'],
    [['Enter'], '1C 0D 00'], [['Tab'], '0F 09 00'], [['ShiftLeft', 'Tab'], '0F 00 02'],
    [['Backspace'], '0E 08 00'], [['Home'], '47 E0 00'], [['ArrowUp'], '48 E0 00'], [['PageUp'], '49 E0 00'],
    [['ArrowLeft'], '4B E0 00'], [['ArrowRight'], '4D E0 00'], [['End'], '4F E0 00'],
    [['ArrowDown'], '50 E0 00'], [['PageDown'], '51 E0 00'], [['Insert'], '52 E0 80'],
    [['Delete'], '53 E0 80'], [['NumpadSubtract'], '4A 2D 80'], [['NumpadAdd'], '4E 2B 80'],
    [['NumpadMultiply'], '37 2A 80'], [['NumpadDivide'], 'E0 2F 80'], [['NumpadEnter'], '1C 0D 80'],
    [['ControlLeft', 'KeyA'], '1E 01 84'], [['ControlLeft', 'KeyZ'], '2C 1A 84'],
    [['AltLeft', 'KeyF'], '21 00 88'], [['AltLeft', 'Digit1'], '02 00 88'], [['AltLeft', 'F4'], '3E 00 88'],
    [['F5'], '3F 00 80'],  // plays the beep
];

async function checkKeysAndClicks(page, url) {
    await page.goto(url);
    await page.waitForFunction(() => printed.includes('ready mouse=1'), { timeout: 15000 });
    await page.evaluate(() => {
        window.sounds = [];
        const sound = Module.mwHost.sound;
        Module.mwHost.sound = (delay, hertz) => { sounds.push(hertz); sound(delay, hertz); };
    });
    const want = ['ready mouse=1'];
    for (const [codes, event] of kKeyChecks) {
        for (const code of codes)
            await page.keyboard.down(code);
        for (const code of [...codes].reverse())
            await page.keyboard.up(code);
        const [scan, character, shift] = event.split(' ');
        want.push(`key scan=${scan} char=${character} shift=${shift}`);
    }
    // Clicks through the letterbox: the picture is 933 x 700 in the middle of
    // the 1000 x 700 page, with bars of 33.5 pixels at the sides.
    const r = await (await page.$('#canvas')).boundingBox();
    const at = (x, y) => [r.x + (x + 0.5) * r.width / 640, r.y + (y + 0.5) * r.height / 350];
    await page.mouse.move(...at(100, 72));
    await page.mouse.down();
    await page.mouse.move(...at(200, 218));
    await page.mouse.up();
    await page.mouse.click(...at(639, 349), { button: 'right' });  // the driver keeps it at 623, 333
    await page.mouse.click(5, r.y + r.height / 2);  // on the left bar: the screen's left edge
    want.push('press button=0 x=100 y=72', 'release button=0 x=200 y=218', 'press button=1 x=623 y=333',
              'release button=1 x=623 y=333', 'press button=0 x=0 y=175', 'release button=0 x=0 y=175');
    let got = [];
    const until = Date.now() + 5000;
    do {
        got = (await page.evaluate(() => printed)).map(line => line.replace(/ time=\d+/, ''));
        if (got.length >= want.length)
            break;
        await sleep(100);
    } while (Date.now() < until);
    const wrong = want.findIndex((line, i) => got[i] !== line);
    check(wrong < 0 && got.length === want.length,
          'keys and clicks on the page reach the program as the SDL window gives them',
          wrong < 0 ? `${got.length - want.length} events too many: ${got.slice(want.length)}`
                    : `event ${wrong}: expected "${want[wrong]}", got "${got[wrong]}"`);
    let sounds = [];
    for (let i = 0; i < 30 && sounds[sounds.length - 1] !== 0; i++) {
        sounds = await page.evaluate(() => sounds);
        await sleep(100);
    }
    const playing = await page.evaluate(() => Module.mwHost.audioState());
    let quiet = playing;
    for (let i = 0; i < 30 && quiet !== 'suspended'; i++) {
        await sleep(100);
        quiet = await page.evaluate(() => Module.mwHost.audioState());
    }
    check(sounds.some(hertz => hertz > 0) && sounds[sounds.length - 1] === 0 && playing === 'running' &&
          quiet === 'suspended',
          'the beep goes to Web Audio as tones that end in silence, and the output stops when quiet',
          `tones ${JSON.stringify(sounds)}, audio ${playing}, then ${quiet}`);
}

// Small changes reach the canvas: F9 in the event-loop program paints a light
// red block over rows 12 to 51 (columns 203 to 237) and the bottom 14 rows in
// yellow, in one frame of two bands far apart. The canvas must show both, and
// every other pixel as it was.
async function checkSmallChanges(page) {
    await page.evaluate(() => {
        // The canvas taken back to 640 x 350, as RGB bytes.
        window.shownPixels = () => {
            const canvas = document.getElementById('canvas');
            const sx = canvas.width / 640;
            const sy = canvas.height / 350;
            const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const shown = new Uint8Array(640 * 350 * 3);
            for (let y = 0; y < 350; y++)
                for (let x = 0; x < 640; x++)
                    for (let c = 0; c < 3; c++)
                        shown[(y * 640 + x) * 3 + c] = got[((y * sy) * canvas.width + x * sx) * 4 + c];
            return shown;
        };
        const want = window.shownPixels();
        const paint = (left, top, right, bottom, rgb) => {
            for (let y = top; y < bottom; y++)
                for (let x = left; x < right; x++)
                    want.set(rgb, (y * 640 + x) * 3);
        };
        paint(203, 12, 238, 52, [0xFF, 0x55, 0x55]);
        paint(0, 336, 640, 350, [0xFF, 0xFF, 0x55]);
        window.smallChangesWanted = want;
    });
    await page.keyboard.press('F9');
    let result = null;
    const until = Date.now() + 5000;
    do {
        result = await page.evaluate(() => {
            const shown = window.shownPixels();
            const want = window.smallChangesWanted;
            let differ = 0;
            let first = null;
            for (let i = 0; i < shown.length; i += 3) {
                if (shown[i] !== want[i] || shown[i + 1] !== want[i + 1] || shown[i + 2] !== want[i + 2]) {
                    differ++;
                    first = first || `(${(i / 3) % 640}, ${Math.floor(i / 3 / 640)})`;
                }
            }
            return { differ, first };
        });
        if (result.differ === 0)
            break;
        await sleep(100);
    } while (Date.now() < until);
    check(result.differ === 0, 'small changes of a few rows, two in one frame, are both shown on the canvas',
          `${result.differ} pixels differ, the first at ${result.first}`);
}

// ---------------------------------------------------------------------------
// The native program on the headless machine

function runNative(folder, name, script) {
    const result = spawnSync(mw, [name], {
        cwd: folder,
        env: { ...process.env, ...kEnvironment, MW_BACKEND: 'headless', MW_SCRIPT: script, MW_DATADIR: join(site, 'data') },
        encoding: 'utf8',
        timeout: 60000,
    });
    return { code: result.status, stdout: result.stdout || '', stderr: result.stderr || '' };
}

// Lines without their trailing blanks, and without blank lines at the end.
function lines(text) {
    const all = text.split('\n').map(line => line.trimEnd());
    while (all.length && !all[all.length - 1])
        all.pop();
    return all;
}
const sameLines = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// ---------------------------------------------------------------------------

async function main() {
    for (const needed of [join(site, 'mw.html'), join(site, 'mw.wasm'), checkPage, mw]) {
        if (!existsSync(needed)) {
            console.log(`FAILED: ${needed} is missing (build the native program and the web version first)`);
            return 1;
        }
    }
    const work = mkdtempSync(join(tmpdir(), 'mw-browser-'));
    const native = join(work, 'native');
    const profile = join(work, 'profile');
    spawnSync('mkdir', ['-p', native]);
    for (const file of readdirSync(join(site, 'sets')))
        if (file.startsWith(kSet + '.'))
            copyFileSync(join(site, 'sets', file), join(native, file));

    // The headless machine plays the scripts first: its pictures are the reference.
    const visit = join(here, 'visit.txt');
    const again = join(here, 'visit-again.txt');
    const first = runNative(native, kSet, visit);
    check(first.code === 0, 'the native program plays visit.txt and ends normally', first.stderr);
    const preferences = readFileSync(join(native, kSet + '.MWC'));
    const secondNative = runNative(native, kSet, again);
    check(secondNative.code === 0, 'the native program plays visit-again.txt and ends normally', secondNative.stderr);
    const bad = join(work, 'BAD.MWD');
    writeFileSync(bad, 'This is not a question set.\n'.repeat(20));
    const badFolder = join(work, 'bad');
    spawnSync('mkdir', ['-p', badFolder]);
    copyFileSync(bad, join(badFolder, 'BAD.MWD'));
    const badNative = runNative(badFolder, 'BAD', visit);

    // The site and the check page beside it.
    const server = await serve(dirname(site), 0);
    const root = `http://127.0.0.1:${server.address().port}`;
    const base = `${root}/${basename(site)}/mw.html`;
    let browser;
    try {
        browser = await puppeteer.launch({
            executablePath: options.browser,
            headless: true,
            userDataDir: profile,
            args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                   '--disable-component-update', '--disable-sync', '--mute-audio'],
        });
    } catch (error) {
        server.close();
        console.log(`SKIPPED: the browser cannot start here (${options.browser}): ${String(error.message).split('\n')[0]}`);
        return 77;
    }
    try {
        const page = await browser.newPage();
        // A window wider than 4:3: the picture has bars at its sides, and
        // every mouse position goes through the letterbox.
        await page.setViewport({ width: 1000, height: 700 });
        await page.evaluateOnNewDocument(environment => { window.mwEnvironment = environment; }, kEnvironment);
        page.on('pageerror', error => {
            if (error.name !== 'ExitStatus' && !/ExitStatus/.test(error.message))
                check(false, 'no script error on the page', error.message);
        });
        const waitState = (wanted, ms = 15000) =>
            page.waitForFunction(s => document.body.dataset.state === s, { timeout: ms }, wanted);
        const exitCode = () => page.evaluate(() => Number(document.body.dataset.exitCode));
        const pageLines = selector => page.$$eval(selector, all => all.map(e => e.textContent.replace(/\u00a0/g, '')));

        // First visit: the script, then the end of the program.
        await page.goto(`${base}?set=${kSet}`);
        await waitState('running');
        const r = await page.$eval('#canvas', c => ({ ...c.getBoundingClientRect().toJSON(), w: c.width, h: c.height }));
        check(Math.abs(r.width * 3 - r.height * 4) <= 4 && r.x > 0 && r.w % 640 === 0 && r.h % 350 === 0,
              'the picture is 4:3 with bars beside it, drawn from the page at whole multiples',
              JSON.stringify(r));
        await playInBrowser(page, parseScript(visit), native, 'visit.txt');
        await waitState('ended');
        check(await exitCode() === 0, 'the program ends normally in the browser');
        const shown = await pageLines('#output > div');
        check(sameLines(lines(shown.join('\n')), lines(first.stdout)),
              'the page shows what the native program printed (its closing screen)',
              `page:\n${shown.join('\n')}\nnative:\n${first.stdout}`);
        const kept = await page.evaluate(async name => {
            await Module.mwStorage.settled();
            const file = (await Module.mwStorage.all()).find(f => f.name === name);
            return file ? Array.from(file.bytes) : null;
        }, kSet + '.MWC');
        check(kept && Buffer.from(kept).equals(preferences),
              'the preferences are in the browser\'s storage as the native program wrote them',
              kept ? `${kept.length} bytes against ${preferences.length}` : 'nothing kept');

        // A reload: the program starts with the preferences it kept.
        await page.reload();
        await waitState('running');
        const restored = await page.evaluate(name => {
            try {
                return Array.from(Module.FS.readFile('/play/' + name));
            } catch {
                return null;
            }
        }, kSet + '.MWC');
        check(restored && Buffer.from(restored).equals(preferences), 'after a reload the program finds its preferences');
        // The second visit plays in full screen: the picture fills the
        // screen's height, with bars at the sides.
        await page.click('#fullscreen');
        await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'screen');
        await page.waitForFunction(() => document.getElementById('canvas').getBoundingClientRect().height === innerHeight);
        const full = await page.$eval('#canvas', c => ({ ...c.getBoundingClientRect().toJSON(), focused: document.activeElement === c }));
        check(Math.abs(full.width * 3 - full.height * 4) <= 4 && full.x > 0 && full.focused,
              'the full screen button shows the picture as large as the screen allows, and the keys still go to it',
              JSON.stringify(full));
        await playInBrowser(page, parseScript(again), native, 'visit-again.txt');
        await waitState('ended');

        // A broken set from the player's disk: the program's own message.
        const input = await page.$('#open');
        await Promise.all([page.waitForNavigation(), input.uploadFile(bad)]);
        await waitState('ended');
        const message = (await pageLines('#output > div.error')).filter(Boolean);
        const wanted = badNative.stderr.split('\n').filter(Boolean);
        check(badNative.code === 1 && await exitCode() === 1 && wanted.length > 0 && sameLines(message, wanted),
              'a broken set opened from the disk shows the program\'s message on the page',
              `page: ${JSON.stringify(message)}; native: ${JSON.stringify(wanted)}`);
        check((await page.url()).endsWith('?set=BAD') &&
              (await pageLines('#sets a')).includes('BAD'), 'the opened set is kept and listed with the bundled ones');

        await checkKeysAndClicks(page, `${root}/${relative(dirname(site), checkPage)}`);
        await checkSmallChanges(page);
    } catch (error) {
        check(false, 'the browser session ran to its end', error.stack || String(error));
    } finally {
        await browser.close();
        server.close();
        if (!options.keep && !failed)
            rmSync(work, { recursive: true, force: true });
        else
            console.log(`the pictures and files are in ${work}`);
    }
    return failed ? 1 : 0;
}

const code = await main();
if (code !== 77)
    console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(code);
