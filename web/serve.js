// A tiny static server for the page: node web/serve.js FOLDER [PORT] [HOST].
// Serves files of FOLDER only, with the types the browser needs for streaming WebAssembly.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

function serve(folder, port, host) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad address');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('outside the page');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '8080', host = '0.0.0.0'] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('serve: no page in ' + folder + ' (run scripts/build-web)');
    process.exit(2);
  }
  serve(folder, Number(port), host).then((server) => {
    const { port: p } = server.address();
    console.log('WEB serving ' + path.resolve(folder) + ' at http://localhost:' + p + '/');
    const nets = require('os').networkInterfaces();
    for (const list of Object.values(nets))
      for (const n of list || [])
        if (n.family === 'IPv4' && !n.internal) console.log('WEB on the network: http://' + n.address + ':' + p + '/');
  }, (err) => {
    console.error('serve: ' + err.message);
    process.exit(1);
  });
}
