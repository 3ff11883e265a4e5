// A plain static file server on the loopback address, as any web host would serve the site:
// content types by file name and nothing else (no cross-origin isolation headers, no
// compression, no rewriting). It records every path asked for.
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';

const contentTypes = {
  html: 'text/html; charset=utf-8',
  js: 'text/javascript; charset=utf-8',
  mjs: 'text/javascript; charset=utf-8',
  css: 'text/css; charset=utf-8',
  json: 'application/json',
  wasm: 'application/wasm',
  png: 'image/png',
  svg: 'image/svg+xml',
  ico: 'image/x-icon',
  txt: 'text/plain; charset=utf-8',
  toml: 'text/plain; charset=utf-8',
  data: 'application/octet-stream',
};

function contentType(path) {
  const dot = path.lastIndexOf('.');
  return contentTypes[dot < 0 ? '' : path.slice(dot + 1).toLowerCase()] ?? 'application/octet-stream';
}

// Serves the folder `root` at http://127.0.0.1:PORT/. Resolves to { url, requests, close }.
export function serveFolder(root) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url);
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.split('/').includes('..')) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    let stat;
    try {
      stat = statSync(root + path);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, { 'Content-Type': contentType(path), 'Content-Length': stat.size });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(root + path).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        requests,
        close: () => new Promise((done) => {
          server.closeAllConnections?.();
          server.close(() => done());
        }),
      });
    });
  });
}
