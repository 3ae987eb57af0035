// The page around the game: chooses the question set (?set=NAME, or the one
// sets.json names as the default), lists the sets, opens a set from the player's disk,
// and shows what the program printed when it ends (its closing screen, or the
// message of a set that failed to open). The machine itself (canvas, keys,
// mouse, sound, storage) is the program's own host code in mw.js.
'use strict';

(function () {
    const canvas = document.getElementById('canvas');
    const output = document.getElementById('output');

    function setState(state) {
        document.body.dataset.state = state;
    }

    // The set to play and the files to fetch for it.
    const choice = fetch('sets.json')
        .then(response => response.json())
        .catch(() => ({ data: [], sets: [] }))
        .then(list => {
            // A name from the address is only ever a set's name: never a switch
            // of the program, nor a path.
            let asked = new URLSearchParams(location.search).get('set');
            if (asked && (/^[+\-\/?]/.test(asked) || asked.includes('/') || asked.length > 64))
                asked = null;
            const first = list.sets.some(set => set.name === list.default) ? list.default : list.sets[0] && list.sets[0].name;
            const wanted = (asked || first || '').toUpperCase();
            const name = wanted.replace(/\.MWD$/, '');
            const bundled = list.sets.find(set => set.name === name);
            const files = list.data.map(file => ({ url: 'data/' + file, path: '/data/' + file }));
            if (bundled)
                files.push(...bundled.files.map(file => ({ url: 'sets/' + file, path: '/play/' + file })));
            return { name, files, list };
        });

    // What the program prints (its closing screen uses the terminal's colour
    // codes) is shown when it ends.
    const kColours = ['#000', '#a00', '#0a0', '#a50', '#00a', '#a0a', '#0aa', '#aaa'];
    const kBright = ['#555', '#f55', '#5f5', '#ff5', '#55f', '#f5f', '#5ff', '#fff'];
    function addLine(text, isError) {
        const line = document.createElement('div');
        if (isError)
            line.className = 'error';
        let style = '';
        for (const part of text.split(/(\x1b\[[0-9;]*m)/)) {
            const code = /^\x1b\[([0-9;]*)m$/.exec(part);
            if (code) {
                style = '';
                for (const n of code[1].split(';').map(Number)) {
                    if (n >= 30 && n <= 37) style += 'color:' + kColours[n - 30] + ';';
                    if (n >= 90 && n <= 97) style += 'color:' + kBright[n - 90] + ';';
                    if (n >= 40 && n <= 47) style += 'background:' + kColours[n - 40] + ';';
                }
            } else if (part) {
                const span = document.createElement('span');
                span.textContent = part;
                if (style)
                    span.style.cssText = style;
                line.appendChild(span);
            }
        }
        if (!text)
            line.textContent = '\u00a0';
        output.appendChild(line);
    }

    function ended(code) {
        document.body.dataset.exitCode = String(code);
        document.getElementById('ending').hidden = false;
        setState('ended');
        document.getElementById('again').focus();
    }

    // The program's way out (exit) unwinds through the browser's event loop;
    // that is its normal end, not an error of the page.
    window.addEventListener('error', event => {
        if (event.error && event.error.name === 'ExitStatus')
            event.preventDefault();
    });

    window.Module = {
        canvas,
        noInitialRun: true,
        mwFiles: choice.then(c => c.files),
        mwEnvironment: window.mwEnvironment || {},
        print: text => addLine(text, false),
        printErr: text => addLine(text, true),
        onExit: ended,
        onAbort: () => ended(1),
        onRuntimeInitialized() {
            choice.then(c => {
                setState('running');
                Module.callMain(c.name ? [c.name] : []);  // without a name: the first set in its folder
            });
            listSets();
        },
    };

    // The sets the page carries, then the ones opened from the player's disk
    // and kept in the browser.
    async function listSets() {
        const c = await choice;
        const names = c.list.sets.map(set => set.name);
        const kept = await Module.mwStorage.all().catch(() => []);
        for (const file of kept) {
            const match = /^(.+)\.MWD$/.exec(file.name);
            if (match && !names.includes(match[1]))
                names.push(match[1]);
        }
        const holder = document.getElementById('sets');
        for (const name of names) {
            const link = document.createElement('a');
            link.href = '?set=' + encodeURIComponent(name);
            link.textContent = name;
            if (name === c.name)
                link.className = 'current';
            holder.appendChild(link);
        }
    }

    // A set from the player's disk is kept in the browser, then played.
    document.getElementById('open').addEventListener('change', async event => {
        let database = null;
        try {
            for (const file of event.target.files) {
                const name = file.name.toUpperCase();
                await Module.mwStorage.put(name, new Uint8Array(await file.arrayBuffer()));
                if (name.endsWith('.MWD'))
                    database = name.slice(0, -4);
            }
        } catch (error) {
            document.getElementById('help').textContent = 'The browser did not keep the file: ' + error;
            return;
        }
        if (database)
            location.search = '?set=' + encodeURIComponent(database);
        else
            document.getElementById('help').textContent = 'Choose a question set\'s .MWD file (with its .PCX and .MWI).';
    });

    document.getElementById('fullscreen').addEventListener('click', event => {
        const screen = document.getElementById('screen');
        if (screen.requestFullscreen)
            screen.requestFullscreen().catch(() => {});
        event.currentTarget.blur();
        canvas.focus();
    });

    document.getElementById('again').addEventListener('click', event => {
        event.preventDefault();
        location.reload();
    });
})();
