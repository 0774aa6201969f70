// A static file server for the built site, on 127.0.0.1 at a free port, for
// the browser test and the benchmark: no other server has to be running.
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
    '.plist': 'application/xml',
    '.png': 'image/png',
    '.mp3': 'audio/mpeg',
    '.ttf': 'font/ttf',
    '.ico': 'image/x-icon',
};

// The file a request path names inside root, or null when it would lie
// outside it (a "..", an encoded slash) or cannot be decoded.
export function fileFor(root, requestUrl) {
    let pathname;
    try {
        pathname = decodeURIComponent(new URL(requestUrl, 'http://site').pathname);
    } catch {
        return null;
    }
    if (pathname.includes('\0')) return null;
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.resolve(root, '.' + pathname);
    return file === root || file.startsWith(root + path.sep) ? file : null;
}

// Serves root; extra maps a request path to a page of its own (the
// benchmark's empty animation-frame page). Resolves to { url, close }.
export async function serveSite(root, extra = {}) {
    const base = path.resolve(root);
    const server = createServer(async (request, response) => {
        const send = (status, type, body) => {
            response.writeHead(status, {'Content-Type': type, 'Cache-Control': 'no-store'});
            response.end(request.method === 'HEAD' ? undefined : body);
        };
        if (request.method !== 'GET' && request.method !== 'HEAD')
            return send(405, 'text/plain', 'method not allowed\n');
        const own = extra[new URL(request.url, 'http://site').pathname];
        if (own !== undefined) return send(200, kTypes['.html'], own);
        const file = fileFor(base, request.url);
        if (!file) return send(403, 'text/plain', 'forbidden\n');
        try {
            if (!(await stat(file)).isFile()) return send(404, 'text/plain', 'not found\n');
            const body = await readFile(file);
            send(200, kTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream', body);
        } catch {
            send(404, 'text/plain', 'not found\n');
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    const {port} = server.address();
    return {
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise(resolve => {
            server.close(() => resolve());
            server.closeAllConnections();
        }),
    };
}
