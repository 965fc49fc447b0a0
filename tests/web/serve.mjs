// SPDX-FileCopyrightText: 2026 the jokemsg authors
// SPDX-License-Identifier: MIT

// A static host for a folder on 127.0.0.1, as any host would serve the
// page; it notes every path asked for.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
    '.html': 'text/html',
    '.css': 'text/css',
    '.js': 'text/javascript',
    '.svg': 'image/svg+xml',
};

export async function serve(dir) {
    const requests = [];
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://host');
        requests.push(url.pathname + url.search);
        const name = path.basename(url.pathname) || 'index.html';
        fs.readFile(path.join(dir, name), (error, data) => {
            response.writeHead(error ? 404 : 200, {
                'Content-Type': types[path.extname(name)] || 'text/plain',
            });
            response.end(error ? '' : data);
        });
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return {
        base: `http://127.0.0.1:${server.address().port}/`,
        requests,
        close: () =>
            new Promise(resolve => {
                server.close(resolve);
                server.closeAllConnections();
            }),
    };
}
