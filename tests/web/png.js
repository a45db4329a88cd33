// Decodes the 8-bit RGB/RGBA PNGs that chromium's screenshots are into rows of pixels.
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { width, height, channels, pixels } with pixels row after row, top first.
function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buf.length) {
    const len = buf.readUInt32BE(at), type = buf.toString('ascii', at + 4, at + 8);
    const body = buf.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], color = body[9];
      if (depth !== 8 || (color !== 2 && color !== 6) || body[12] !== 0)
        throw new Error('PNG kind not handled: depth ' + depth + ' colour ' + color);
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const pred = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (pred === undefined) throw new Error('bad PNG filter ' + filter);
      pixels[y * stride + x] = (src[x] + pred) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Mean colour and its spread (standard deviation of brightness) over rows [y0, y1) as
// fractions of the height.
function bandStats(img, y0, y1) {
  const r0 = Math.floor(y0 * img.height), r1 = Math.floor(y1 * img.height);
  let n = 0, sum = [0, 0, 0], sq = 0;
  for (let y = r0; y < r1; ++y)
    for (let x = 0; x < img.width; ++x) {
      const i = (y * img.width + x) * img.channels;
      const r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2];
      sum[0] += r;
      sum[1] += g;
      sum[2] += b;
      const l = (r + g + b) / 3;
      sq += l * l;
      ++n;
    }
  const mean = sum.map((s) => s / n), lum = (mean[0] + mean[1] + mean[2]) / 3;
  return { mean, spread: Math.sqrt(Math.max(0, sq / n - lum * lum)) };
}

module.exports = { decodePng, bandStats };
