// Serves the built web version (a folder of static files) on this machine
// only, for trying the page and for the browser test:
//
//   node web/serve.mjs [folder] [port]      (defaults: build-web/site, 8080)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
};

// Starts serving `folder` on 127.0.0.1:`port` (0: any free port); resolves to
// the server once it listens (server.address().port tells the port).
// `headers` are added to every answer (the measurements ask for cross-origin
// isolation, which gives the page the browser's fine timer).
export function serve(folder, port = 0, headers = {}) {
    const root = resolve(folder);
    const server = createServer(async (request, response) => {
        try {
            const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
            let file = normalize(join(root, path));
            if (file !== root && !file.startsWith(root + sep))
                throw new Error('outside the folder');
            if ((await stat(file)).isDirectory())
                file = join(file, 'mw.html');
            const body = await readFile(file);
            response.writeHead(200, {
                'Content-Type': kTypes[extname(file).toLowerCase()] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
                ...headers,
            });
            response.end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('Not found\n');
        }
    });
    return new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, '127.0.0.1', () => done(server));
    });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const folder = process.argv[2] || 'build-web/site';
    const port = Number(process.argv[3] || 8080);
    const server = await serve(folder, port);
    console.log(`Mindwick in the browser: http://localhost:${server.address().port}/mw.html (Ctrl-C stops)`);
}
