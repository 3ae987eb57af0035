// The page's side of the web machine (web_backend.cpp): the canvas that shows
// the display, the key and mouse events, the speaker through Web Audio, the
// clock, and the browser's storage (IndexedDB) that keeps the player's files
// from one visit to the next. Built into mw.js ahead of the program.
//
// The page sets, before it loads mw.js:
//   Module.canvas         the <canvas> to draw on, inside a box that it fills
//                         with the picture at the 4:3 shape (bars around it);
//   Module.mwFiles        [{url, path}], or a promise of it: files to fetch into
//                         the program's file system before it starts (a missing
//                         one is skipped);
//   Module.mwEnvironment  extra environment variables for the program.
// The program runs in /play, where the files it kept are restored from the
// browser's storage before it starts; the data files it needs are in /data.

Module.mwStorage = (function () {
    const kDatabase = 'mindwick';
    const kStore = 'files';
    let opened = null;

    function open() {
        if (!opened) {
            opened = new Promise((resolve, reject) => {
                const request = indexedDB.open(kDatabase, 1);
                request.onupgradeneeded = () => request.result.createObjectStore(kStore);
                request.onsuccess = () => resolve(request.result);
                request.onerror = () => reject(request.error);
            });
        }
        return opened;
    }

    function run(mode, action) {
        return open().then(db => new Promise((resolve, reject) => {
            const transaction = db.transaction(kStore, mode);
            const request = action(transaction.objectStore(kStore));
            transaction.oncomplete = () => resolve(request.result);
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
        }));
    }

    let pending = Promise.resolve();
    return {
        // Keeps `bytes` under the file name (in upper case, as DOS names are).
        put(name, bytes) {
            const done = run('readwrite', store => store.put(new Uint8Array(bytes), name.toUpperCase()));
            const logged = done.catch(error => console.error('storage: ' + name + ':', error));
            pending = Promise.all([pending, logged]);
            return done;
        },
        // Every kept file: [{name, bytes}].
        async all() {
            const names = await run('readonly', store => store.getAllKeys());
            const values = await run('readonly', store => store.getAll());
            return names.map((name, i) => ({ name: String(name), bytes: values[i] }));
        },
        // Resolves once every file kept so far is written.
        settled() {
            return pending;
        },
    };
})();

Module.mwHost = (function () {
    const W = 640;
    const H = 350;
    let canvas = null;
    let box = null;
    let context = null;
    let page = null;      // the visible page at 640 x 350
    let pageContext = null;
    let image = null;     // what the page canvas shows, as RGBA bytes
    let border = -1;      // the colour of the bars around the picture
    let resizeObserver = null;
    let listening = null; // AbortController of the event listeners
    const start = performance.now();

    // Events for the program, taken by nextEvent at its next service point.
    const queue = [];
    let wake = null;
    let timer = 0;
    const channel = new MessageChannel();
    channel.port1.onmessage = wakeUp;

    function wakeUp() {
        if (!wake)
            return;
        clearTimeout(timer);
        const resume = wake;
        wake = null;
        resume();
    }

    function push(event) {
        const last = queue[queue.length - 1];
        if (event.kind === 3 && last && last.kind === 3)
            queue[queue.length - 1] = event;  // moves merge
        else
            queue.push(event);
        wakeUp();
    }

    // The picture: the largest 4:3 rectangle that fits the box, drawn from
    // the page enlarged by whole multiples (sharp pixels), which the browser
    // then smooths down to the rectangle's size.
    function layout() {
        const bw = box.clientWidth;
        const bh = box.clientHeight;
        if (bw <= 0 || bh <= 0)
            return;
        let w, h;
        if (bw * 3 > bh * 4) {
            h = bh;
            w = Math.min(bw, Math.round(bh * 4 / 3));
        } else {
            w = bw;
            h = Math.min(bh, Math.round(bw * 3 / 4));
        }
        canvas.style.width = w + 'px';
        canvas.style.height = h + 'px';
        const ratio = window.devicePixelRatio || 1;
        const sx = Math.max(1, Math.ceil(w * ratio / W));
        const sy = Math.max(1, Math.ceil(h * ratio / H));
        if (canvas.width !== W * sx || canvas.height !== H * sy) {
            canvas.width = W * sx;
            canvas.height = H * sy;
            draw();
        }
    }

    // A rectangle of the page (rows top to bottom - 1, columns left to
    // right - 1), enlarged onto the canvas.
    function draw(top = 0, bottom = H, left = 0, right = W) {
        const sx = canvas.width / W;
        const sy = canvas.height / H;
        context.imageSmoothingEnabled = false;
        context.drawImage(page, left, top, right - left, bottom - top,
                          left * sx, top * sy, (right - left) * sx, (bottom - top) * sy);
    }

    // A rectangle of the machine's 0xAARRGGBB words into the browser's RGBA
    // bytes.
    function toImage(pixels, target, top = 0, bottom = H, left = 0, right = W) {
        const words = new Uint32Array(target.data.buffer);
        for (let y = top; y < bottom; y++) {
            const from = (pixels >> 2) + y * W;
            const source = HEAPU32.subarray(from + left, from + right);
            const row = words.subarray(y * W + left, y * W + right);
            for (let i = 0; i < row.length; i++) {
                const v = source[i];
                row[i] = 0xFF000000 | (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16) & 0xFF;
            }
        }
    }

    // The pixel of the 640 x 350 screen under a point of the page; a point on
    // the bars beside the picture gives the nearest edge.
    function toScreen(event) {
        const r = canvas.getBoundingClientRect();
        const x = Math.floor((event.clientX - r.left) * W / r.width);
        const y = Math.floor((event.clientY - r.top) * H / r.height);
        return { x: Math.min(W - 1, Math.max(0, x)), y: Math.min(H - 1, Math.max(0, y)) };
    }

    // Keys: a key the machine has goes to the program; the browser keeps the
    // others, F11 and F12, and its shortcuts (with Ctrl or the system key).
    let keyName = 0;  // a buffer in the program's memory for asking about a key
    function machineKey(code) {
        if (!code || code.length > 31 || code === 'F11' || code === 'F12')
            return false;
        if (!keyName)
            keyName = _malloc(32);
        stringToUTF8(code, keyName, 32);
        return _WebKnownKey(keyName) !== 0;
    }

    const held = new Set();
    function modifiers(event) {
        const altGr = event.getModifierState('AltGraph');
        return (event.shiftKey ? 1 : 0) |
            (event.ctrlKey && !altGr ? 2 : 0) |
            (held.has('AltLeft') ? 4 : 0) |
            (held.has('AltRight') || altGr ? 8 : 0) |
            (event.getModifierState('NumLock') ? 16 : 0) |
            (event.getModifierState('CapsLock') ? 32 : 0) |
            (event.getModifierState('ScrollLock') ? 64 : 0);
    }

    function onKeyDown(event) {
        startSound();
        if (event.metaKey || !machineKey(event.code))
            return;
        if (!event.ctrlKey || event.getModifierState('AltGraph'))
            event.preventDefault();  // with Ctrl, the browser's shortcuts still work
        if (event.repeat && held.has(event.code))
            return;  // the machine's keyboard repeats held keys itself
        held.add(event.code);
        const text = [...event.key].length === 1 ? event.key : '';
        push({ kind: 1, code: event.code, text, modifiers: modifiers(event) });
    }

    function onKeyUp(event) {
        if (!held.has(event.code))
            return;
        held.delete(event.code);
        event.preventDefault();
        push({ kind: 2, code: event.code, text: '', modifiers: modifiers(event) });
    }

    // Keys held when the page loses the keyboard are let go.
    function onBlur() {
        for (const code of held)
            push({ kind: 2, code, text: '', modifiers: 0 });
        held.clear();
    }

    const buttonsDown = new Set();
    function onPointer(event) {
        const at = toScreen(event);
        if (event.type === 'pointermove') {
            push({ kind: 3, x: at.x, y: at.y });
            return;
        }
        if (event.button !== 0 && event.button !== 2)
            return;
        const button = event.button === 0 ? 0 : 1;
        event.preventDefault();
        if (event.type === 'pointerdown') {
            startSound();
            canvas.focus();
            box.setPointerCapture(event.pointerId);
            buttonsDown.add(button);
            push({ kind: 4, x: at.x, y: at.y, button });
        } else if (buttonsDown.delete(button)) {
            push({ kind: 5, x: at.x, y: at.y, button });
        }
    }

    // The speaker: a square wave whose pitch and on/off changes are played a
    // short, fixed delay after the machine made them. Browsers allow sound
    // only after the user's first key or click; until then nothing is heard.
    // The output stops after a second of silence, so that an idle page costs
    // no audio work.
    const kSoundDelay = 0.05;
    const kLevel = 0.25;
    let audio = null;
    let oscillator = null;
    let gain = null;
    let quietTimer = 0;

    function startSound() {
        if (audio || !listening || typeof AudioContext === 'undefined')
            return;
        audio = new AudioContext();
        oscillator = audio.createOscillator();
        oscillator.type = 'square';
        gain = audio.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain).connect(audio.destination);
        oscillator.start();
        quietTimer = setTimeout(() => audio && audio.suspend(), 1000);
    }

    function sound(delayMs, hertz) {
        if (!audio)
            return;
        clearTimeout(quietTimer);
        if (audio.state === 'suspended')
            audio.resume();
        const at = audio.currentTime + Math.max(0, delayMs / 1000 + kSoundDelay);
        if (hertz > 0) {
            oscillator.frequency.setValueAtTime(hertz, at);
            gain.gain.setTargetAtTime(kLevel, at, 0.001);
        } else {
            gain.gain.setTargetAtTime(0, at, 0.001);
            quietTimer = setTimeout(() => audio && audio.suspend(), 1000 + Math.max(0, delayMs));
        }
    }

    // A file the program asked to keep goes to the browser's storage.
    function keep(path) {
        try {
            Module.mwStorage.put(path.split('/').pop(), FS.readFile(path)).catch(() => {});  // logged by put
        } catch (error) {
            console.error('keeping ' + path + ':', error);
        }
    }

    // Before the program starts: the files kept before, then the page's files.
    async function prepare() {
        FS.mkdir('/play');
        FS.mkdir('/data');
        const kept = await Module.mwStorage.all().catch(() => []);
        for (const file of kept)
            FS.writeFile('/play/' + file.name, file.bytes);
        const files = (await Module.mwFiles) || [];
        await Promise.all(files.map(async file => {
            const response = await fetch(file.url).catch(() => null);
            if (response && response.ok)
                FS.writeFile(file.path, new Uint8Array(await response.arrayBuffer()));
        }));
        FS.chdir('/play');
        ENV.MW_DATADIR = '/data';
        Object.assign(ENV, Module.mwEnvironment || {});
    }

    Module.preRun = [].concat(Module.preRun || [], () => {
        addRunDependency('mw-files');
        prepare().then(() => removeRunDependency('mw-files'), error => {
            console.error(error);
            Module.printErr('The page could not prepare the files: ' + error);
        });
    });

    return {
        open() {
            canvas = Module.canvas;
            if (!canvas)
                return false;
            box = canvas.parentElement;
            context = canvas.getContext('2d');
            page = document.createElement('canvas');
            page.width = W;
            page.height = H;
            pageContext = page.getContext('2d');
            image = pageContext.createImageData(W, H);
            border = -1;
            listening = new AbortController();
            const options = { signal: listening.signal };
            canvas.tabIndex = 0;
            canvas.addEventListener('keydown', onKeyDown, options);
            canvas.addEventListener('keyup', onKeyUp, options);
            canvas.addEventListener('blur', onBlur, options);
            for (const type of ['pointermove', 'pointerdown', 'pointerup', 'pointercancel'])
                box.addEventListener(type, onPointer, options);
            box.addEventListener('contextmenu', event => event.preventDefault(), options);
            resizeObserver = new ResizeObserver(layout);
            resizeObserver.observe(box);
            layout();
            canvas.focus();
            return true;
        },
        close() {
            if (listening)
                listening.abort();
            if (resizeObserver)
                resizeObserver.disconnect();
            if (audio)
                audio.close();
            listening = resizeObserver = audio = null;
        },
        // Calls `done` at the first event from the page, or when `ms` have
        // passed (at once when an event is waiting).
        wait(ms, done) {
            if (queue.length) {
                done();
                return;
            }
            wake = done;
            if (ms >= 1)
                timer = setTimeout(wakeUp, Math.ceil(ms));  // not a moment early: no second wait
            else
                channel.port2.postMessage(null);  // a turn for the browser, without a timer's delay
        },
        nextEvent(pointer) {
            const event = queue.shift();
            if (!event)
                return false;
            const at = pointer >> 2;
            HEAP32[at] = event.kind;
            HEAP32[at + 1] = event.x | 0;
            HEAP32[at + 2] = event.y | 0;
            HEAP32[at + 3] = event.button | 0;
            HEAP32[at + 4] = event.modifiers | 0;
            stringToUTF8(event.code || '', pointer + 20, 32);
            stringToUTF8(event.text || '', pointer + 52, 16);
            return true;
        },
        clock() {
            return performance.now() - start;
        },
        // 640 x 350 pixels as 0xAARRGGBB words, of which only the `count`
        // pieces changed (each four words: first row, end row, first column,
        // end column), and the border's colour. Only the pieces are converted
        // and drawn.
        show(pixels, pieces, count, colour) {
            for (let i = 0; i < count; i++) {
                const at = (pieces >> 2) + 4 * i;
                const [top, bottom, left, right] = HEAP32.subarray(at, at + 4);
                toImage(pixels, image, top, bottom, left, right);
                pageContext.putImageData(image, 0, 0, left, top, right - left, bottom - top);
                draw(top, bottom, left, right);
            }
            colour &= 0xFFFFFF;
            if (colour !== border) {
                border = colour;
                box.style.backgroundColor = '#' + colour.toString(16).padStart(6, '0');
            }
        },
        sound,
        // 'none' before the first key or click, then the audio output's state
        // ('running', or 'suspended' after a second of silence).
        audioState() {
            return audio ? audio.state : 'none';
        },
        keep,
        // Writes the pixels as a PNG picture to `path`, encoded by the browser.
        savePng(pixels, path) {
            const picture = document.createElement('canvas');
            picture.width = W;
            picture.height = H;
            const pictureContext = picture.getContext('2d');
            const pictureImage = pictureContext.createImageData(W, H);
            toImage(pixels, pictureImage);
            pictureContext.putImageData(pictureImage, 0, 0);
            const data = atob(picture.toDataURL('image/png').split(',')[1]);
            const bytes = new Uint8Array(data.length);
            for (let i = 0; i < data.length; i++)
                bytes[i] = data.charCodeAt(i);
            try {
                FS.writeFile(path, bytes);
                return true;
            } catch (error) {
                return false;
            }
        },
    };
})();
