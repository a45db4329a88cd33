// Surface textures under ui/: ground, sand, snow, bark, plaster, stone, wood, fur, skin,
// cloth and grass, with normal and roughness maps made from each surface's height; and the
// soft blob, the light-pool glow and the leaf-card crown. Every tiling surface is built
// from periodic noise and wrapped strokes, so it repeats without a seam.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/tile_noise.h"

namespace jz::assetgen {

namespace {

constexpr float TAU = 6.2831853f;
constexpr int PBR_SIZE = 1024;  // ground and building surfaces
constexpr int TEX_SIZE = 512;   // props, creatures and the lobby ground

// Colour, height (0..1) and roughness (0..1) of one surface, all tiling.
struct Surface {
  Canvas colour;
  Canvas height;  // grey in red
  Canvas rough;   // grey in red
};

glm::vec3 rgb(float r, float g, float b) { return {r, g, b}; }

Rgba opaque(glm::vec3 c) { return Rgba(glm::clamp(c, 0.0f, 1.0f), 1); }

// Calls fn(u, v, x, y) for every pixel, u and v in 0..1 at pixel centres.
void each_pixel(int size, const std::function<void(float, float, int, int)>& fn) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) fn((x + 0.5f) / size, (y + 0.5f) / size, x, y);
}

// A painter call repeated across the wrap so strokes near an edge continue on the far side.
template <class Draw>
void wrapped(int size, glm::vec2 lo, glm::vec2 hi, Draw draw) {
  for (int oy = -1; oy <= 1; ++oy)
    for (int ox = -1; ox <= 1; ++ox) {
      glm::vec2 off(ox * size, oy * size);
      glm::vec2 a = lo + off, b = hi + off;
      if (b.x < -2 || b.y < -2 || a.x > size + 2 || a.y > size + 2) continue;
      draw(off);
    }
}

float pixel_hash(uint32_t seed, int x, int y) {
  uint32_t h =
      seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return (h & 0xFFFFFF) / 16777216.0f;
}

// Blades of grass seen from above; `upright` leans them toward the top of the image.
struct GrassLook {
  glm::vec3 soil, dark, light, dry;
  bool upright;
  uint32_t seed;
};

Surface grass(int n, const GrassLook& look) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise patch(look.seed, 6), fine(look.seed + 1, 24);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float p = patch.fbm({u * 6, v * 6}, 4) * 0.5f + 0.5f;
    float f = fine.fbm({u * 24, v * 24}, 2) * 0.5f + 0.5f;
    s.colour.at(x, y) =
        opaque(glm::mix(look.soil, look.dark, smoothstep(0.25f, 0.6f, p)) * (0.85f + 0.3f * f));
    s.height.at(x, y) = Rgba(0.15f * f, 0, 0, 1);
  });
  eng::Pcg32 rng(look.seed);
  float scale = n / 1024.0f;
  int count = static_cast<int>(n * n / 34.0f);
  Painter pc(s.colour), ph(s.height);
  for (int i = 0; i < count; ++i) {
    glm::vec2 base(rng.uniform(0, n), rng.uniform(0, n));
    float ang = look.upright ? static_cast<float>(-TAU / 4 + rng.uniform(-0.7, 0.7))
                             : static_cast<float>(rng.uniform(0, TAU));
    float len = static_cast<float>(rng.uniform(7, 18)) * scale * 1.4f;
    float w = static_cast<float>(rng.uniform(0.7, 1.4)) * std::max(scale, 0.6f) * 1.2f;
    float k = static_cast<float>(rng.uniform());
    glm::vec3 c = glm::mix(look.dark, look.light, static_cast<float>(rng.uniform(0.2, 1.0)));
    if (k < 0.07f) c = look.dry;
    float local = patch.fbm(base / float(n) * 6.0f, 2) * 0.5f + 0.5f;
    c *= 0.8f + 0.4f * local;
    glm::vec2 dir(std::cos(ang), std::sin(ang));
    glm::vec2 bend(-dir.y, dir.x);
    float curve = static_cast<float>(rng.uniform(-0.25, 0.25));
    glm::vec2 mid = base + dir * len * 0.5f + bend * curve * len * 0.3f;
    glm::vec2 tip = base + dir * len + bend * curve * len;
    float layer = static_cast<float>(i) / count;
    glm::vec2 lo = glm::min(glm::min(base, tip), mid) - w, hi = glm::max(glm::max(base, tip), mid) + w;
    wrapped(n, lo, hi, [&](glm::vec2 off) {
      pc.capsule(base + off, mid + off, w, Rgba(c * 0.8f, 1));
      pc.capsule(mid + off, tip + off, w * 0.7f, Rgba(c * 1.1f, 1));
      ph.capsule(base + off, mid + off, w, Rgba(glm::vec3(0.35f + 0.35f * layer), 1));
      ph.capsule(mid + off, tip + off, w * 0.7f, Rgba(glm::vec3(0.5f + 0.5f * layer), 1));
    });
  }
  each_pixel(n, [&](float, float, int x, int y) { s.rough.at(x, y) = Rgba(0.9f, 0, 0, 1); });
  return s;
}

Surface sand(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise warp(11, 4), dunes(12, 3), grain(13, 64);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float w = warp.fbm({u * 4, v * 4}, 3);
    // Wind ripples: whole numbers of waves across the tile in both directions.
    float phase = TAU * (3 * u + 13 * v) + 3.2f * w;
    float ripple = 0.5f + 0.5f * std::sin(phase);
    ripple = std::pow(ripple, 1.6f);
    float broad = dunes.fbm({u * 3, v * 3}, 3) * 0.5f + 0.5f;
    float g = grain.fbm({u * 64, v * 64}, 2) * 0.5f + 0.5f;
    float speck = pixel_hash(5, x, y);
    float h = 0.55f * ripple + 0.35f * broad + 0.1f * g;
    glm::vec3 c = glm::mix(rgb(0.66f, 0.55f, 0.39f), rgb(0.84f, 0.74f, 0.56f),
                           0.35f + 0.45f * ripple * (0.6f + 0.4f * broad));
    c *= 0.92f + 0.16f * g;
    if (speck > 0.985f)
      c *= 0.7f;  // dark grains
    else if (speck < 0.012f)
      c *= 1.15f;  // bright quartz
    s.colour.at(x, y) = opaque(c);
    s.height.at(x, y) = Rgba(h, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.82f + 0.16f * (1 - ripple) * g, 0, 0, 1);
  });
  return s;
}

Surface snow(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise drift(21, 3), lumps(22, 10), crust(23, 40);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float d = drift.fbm({u * 3, v * 3}, 4) * 0.5f + 0.5f;
    float l = lumps.fbm({u * 10, v * 10}, 3) * 0.5f + 0.5f;
    float c = crust.ridged({u * 40, v * 40}, 2);
    float h = 0.55f * d + 0.35f * l + 0.1f * c;
    s.height.at(x, y) = Rgba(h, 0, 0, 1);
    float sparkle = pixel_hash(9, x, y) > 0.997f ? 0.12f : 0.0f;
    glm::vec3 col = glm::mix(rgb(0.78f, 0.84f, 0.93f), rgb(0.97f, 0.98f, 1.0f), smoothstep(0.2f, 0.8f, h));
    s.colour.at(x, y) = opaque(col + sparkle);
    s.rough.at(x, y) = Rgba(0.55f + 0.3f * c + 0.1f * (1 - l), 0, 0, 1);
  });
  // Bake a little of the relief into the colour so the snow reads even without lighting.
  Canvas shaded = s.colour;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = s.height.wrapped(x + 1, y).r - s.height.wrapped(x - 1, y).r;
      float dy = s.height.wrapped(x, y + 1).r - s.height.wrapped(x, y - 1).r;
      float light = std::clamp(1.0f + (dy - dx) * 6.0f, 0.85f, 1.08f);
      shaded.at(x, y) = opaque(glm::vec3(s.colour.at(x, y)) * light);
    }
  s.colour = shaded;
  return s;
}

Surface bark(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  // Fissures run up the trunk: the noise is stretched five times along v.
  TileNoise fissures(31, glm::ivec2(12, 2)), plates(32, glm::ivec2(6, 3)), moss(33, 4), grain(34, 48);
  each_pixel(n, [&](float u, float v, int x, int y) {
    glm::vec2 p(u * 12, v * 2);
    float warp = plates.fbm({u * 6, v * 3}, 3);
    float f = fissures.ridged(p + glm::vec2(warp * 0.6f, 0), 4);
    float crack = smoothstep(0.55f, 0.85f, f);
    float g = grain.fbm({u * 48, v * 48}, 2) * 0.5f + 0.5f;
    float h = (1 - crack) * (0.7f + 0.3f * g);
    glm::vec3 col = glm::mix(rgb(0.45f, 0.36f, 0.27f), rgb(0.56f, 0.47f, 0.37f), g);
    col = glm::mix(col, rgb(0.16f, 0.12f, 0.09f), crack);
    float m = smoothstep(0.62f, 0.8f, moss.fbm({u * 4, v * 4}, 4) * 0.5f + 0.5f) * (1 - crack);
    col = glm::mix(col, rgb(0.38f, 0.43f, 0.24f), m * 0.6f);
    s.colour.at(x, y) = opaque(col);
    s.height.at(x, y) = Rgba(h, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.85f + 0.15f * crack, 0, 0, 1);
  });
  return s;
}

Surface plaster(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise mottle(41, 4), trowel(42, 8), cracks(43, 6), pores(44, 96);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float m = mottle.fbm({u * 4, v * 4}, 5) * 0.5f + 0.5f;
    float t = trowel.fbm({u * 8, v * 8}, 3);
    float strokes = smoothstep(0.1f, 0.5f, std::fabs(t)) * 0.5f;
    float c = cracks.ridged({u * 6, v * 6}, 3);
    float crack = smoothstep(0.93f, 0.985f, c);
    float pr = pores.fbm({u * 96, v * 96}, 1) * 0.5f + 0.5f;
    float pit = smoothstep(0.78f, 0.9f, pr);
    float h = 0.5f + 0.25f * strokes + 0.15f * m - 0.4f * crack - 0.2f * pit;
    glm::vec3 col = glm::mix(rgb(0.78f, 0.72f, 0.62f), rgb(0.92f, 0.88f, 0.8f), m);
    col *= 0.96f + 0.08f * strokes;
    col = glm::mix(col, rgb(0.5f, 0.45f, 0.38f), crack * 0.8f);
    s.colour.at(x, y) = opaque(col);
    s.height.at(x, y) = Rgba(h, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.78f + 0.2f * m - 0.1f * strokes, 0, 0, 1);
  });
  return s;
}

Surface stone(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise cells(51, 5), mottle(52, 6), grit(53, 64);
  each_pixel(n, [&](float u, float v, int x, int y) {
    glm::vec2 p(u * 5, v * 5);
    glm::vec2 d = cells.cells(p + glm::vec2(mottle.fbm({u * 6, v * 6}, 2) * 0.15f));
    float id = cells.cell_id(p);
    float seam = 1 - smoothstep(0.02f, 0.09f, d.y - d.x);
    float m = mottle.fbm({u * 6, v * 6}, 5) * 0.5f + 0.5f;
    float g = grit.fbm({u * 64, v * 64}, 2) * 0.5f + 0.5f;
    float speck = pixel_hash(17, x, y);
    glm::vec3 col = glm::mix(rgb(0.44f, 0.43f, 0.41f), rgb(0.62f, 0.6f, 0.56f), 0.5f * m + 0.5f * id);
    col *= 0.9f + 0.2f * g;
    if (speck > 0.97f)
      col *= 1.18f;
    else if (speck < 0.03f)
      col *= 0.75f;
    col = glm::mix(col, rgb(0.2f, 0.19f, 0.18f), seam * 0.85f);
    s.colour.at(x, y) = opaque(col);
    s.height.at(x, y) = Rgba((1 - seam) * (0.6f + 0.4f * m), 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.8f + 0.2f * seam, 0, 0, 1);
  });
  return s;
}

Surface wood(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise warp(61, glm::ivec2(3, 1)), fibre(62, glm::ivec2(128, 4)), knots(63, 2);
  each_pixel(n, [&](float u, float v, int x, int y) {
    // Rings cross the plank along u; the grain runs along v.
    float w = warp.fbm({u * 3, v * 1}, 3);
    // Knots bend the grain around them and leave a small dark core.
    float k = knots.cells({u * 2, v * 2}).x;
    float knot = std::exp(-k * k / 0.012f);
    float ring = 0.5f + 0.5f * std::sin(TAU * (9 * u) + 5.0f * w + 4.0f * knot);
    ring = std::pow(ring, 3.0f);
    float f = fibre.fbm({u * 128, v * 4}, 2) * 0.5f + 0.5f;
    glm::vec3 col = glm::mix(rgb(0.66f, 0.49f, 0.3f), rgb(0.42f, 0.28f, 0.15f),
                             0.65f * ring + 0.5f * smoothstep(0.75f, 0.95f, knot));
    col *= 0.9f + 0.2f * f;
    s.colour.at(x, y) = opaque(col);
    s.height.at(x, y) = Rgba(0.6f - 0.3f * ring + 0.1f * f, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.7f + 0.2f * ring, 0, 0, 1);
  });
  return s;
}

Surface fur(int n) {
  Surface s{Canvas(n, n, Rgba(0.5f, 0.47f, 0.43f, 1)), Canvas(n, n, Rgba(0.3f, 0, 0, 1)), Canvas(n, n)};
  TileNoise flow(71, 3), tone(72, 5);
  eng::Pcg32 rng(71);
  Painter pc(s.colour), ph(s.height);
  int count = n * n / 10;
  float scale = n / 512.0f;
  for (int i = 0; i < count; ++i) {
    glm::vec2 a(rng.uniform(0, n), rng.uniform(0, n));
    glm::vec2 uv = a / float(n);
    float ang = TAU * 0.25f + 1.2f * flow.fbm(uv * 3.0f, 3);
    float len = static_cast<float>(rng.uniform(6, 14)) * scale;
    glm::vec2 b = a + glm::vec2(std::cos(ang), std::sin(ang)) * len;
    float t = tone.fbm(uv * 5.0f, 3) * 0.5f + 0.5f;
    float k = static_cast<float>(rng.uniform(0.75, 1.1)) * (0.85f + 0.3f * t);
    glm::vec3 c = rgb(0.66f, 0.62f, 0.56f) * k;
    float h = static_cast<float>(i) / count;
    wrapped(n, glm::min(a, b) - 1.0f, glm::max(a, b) + 1.0f, [&](glm::vec2 off) {
      pc.capsule(a + off, b + off, 0.6f * scale, Rgba(c, 0.85f));
      ph.capsule(a + off, b + off, 0.6f * scale, Rgba(glm::vec3(0.4f + 0.6f * h), 0.85f));
    });
  }
  each_pixel(n, [&](float, float, int x, int y) { s.rough.at(x, y) = Rgba(0.95f, 0, 0, 1); });
  return s;
}

Surface skin(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise blotch(81, 4), pores(82, 80);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float b = blotch.fbm({u * 4, v * 4}, 4) * 0.5f + 0.5f;
    float p = pores.fbm({u * 80, v * 80}, 1) * 0.5f + 0.5f;
    float pit = smoothstep(0.72f, 0.85f, p);
    glm::vec3 col = glm::mix(rgb(0.88f, 0.8f, 0.76f), rgb(0.96f, 0.9f, 0.85f), b);
    col = glm::mix(col, rgb(0.9f, 0.74f, 0.7f), 0.25f * smoothstep(0.6f, 0.9f, b));
    col *= 1 - 0.06f * pit;
    s.colour.at(x, y) = opaque(col);
    s.height.at(x, y) = Rgba(0.5f - 0.3f * pit, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.6f + 0.2f * pit, 0, 0, 1);
  });
  return s;
}

Surface cloth(int n) {
  Surface s{Canvas(n, n), Canvas(n, n), Canvas(n, n)};
  TileNoise slub(91, glm::ivec2(4, 64)), wear(92, 4);
  constexpr int THREADS = 128;  // threads across the tile
  each_pixel(n, [&](float u, float v, int x, int y) {
    float tu = u * THREADS, tv = v * THREADS;
    int iu = static_cast<int>(tu), iv = static_cast<int>(tv);
    // Plain weave: warp over weft on alternate crossings.
    bool warp_up = ((iu + iv) & 1) == 0;
    float fu = tu - iu, fv = tv - iv;
    float warp_h = std::sin(3.14159f * fu), weft_h = std::sin(3.14159f * fv);
    float h = warp_up ? 0.5f + 0.5f * warp_h : 0.5f + 0.5f * weft_h;
    float sl = slub.fbm({u * 4, v * 64}, 2) * 0.5f + 0.5f;
    float w = wear.fbm({u * 4, v * 4}, 4) * 0.5f + 0.5f;
    glm::vec3 col = glm::vec3(0.78f + 0.14f * h) * (0.93f + 0.1f * sl) * (0.95f + 0.08f * w);
    s.colour.at(x, y) = opaque(col * rgb(1.0f, 0.99f, 0.97f));
    s.height.at(x, y) = Rgba(h * 0.8f + 0.2f * sl, 0, 0, 1);
    s.rough.at(x, y) = Rgba(0.95f, 0, 0, 1);
  });
  return s;
}

// Tangent-space normals (OpenGL convention: green points up the image) from a height map.
Canvas normal_map(const Canvas& height, float strength) {
  int n = height.width();
  Canvas out(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (height.wrapped(x + 1, y).r - height.wrapped(x - 1, y).r) * 0.5f;
      float dy = (height.wrapped(x, y + 1).r - height.wrapped(x, y - 1).r) * 0.5f;
      glm::vec3 nrm = glm::normalize(glm::vec3(-dx * strength, dy * strength, 1.0f));
      out.at(x, y) = Rgba(nrm * 0.5f + 0.5f, 1);
    }
  return out;
}

Canvas grey(const Canvas& c) {
  Canvas out = c;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) out.at(x, y) = Rgba(glm::vec3(c.at(x, y).r), 1);
  return out;
}

// Soft shadow under the character: black, alpha falling smoothly to 0 at the rim.
Canvas blob() {
  constexpr int n = 128;
  Canvas c(n, n);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float r = glm::length(glm::vec2(u, v) * 2.0f - 1.0f);
    float a = r >= 1 ? 0 : std::pow(1 - r * r, 2.2f);
    c.at(x, y) = Rgba(0, 0, 0, a);
  });
  return c;
}

// Light pool under a window: a warm white that fades out like a spot on the floor.
Canvas glow() {
  constexpr int n = 256;
  Canvas c(n, n);
  each_pixel(n, [&](float u, float v, int x, int y) {
    float r = glm::length(glm::vec2(u, v) * 2.0f - 1.0f);
    float a = r >= 1 ? 0 : std::exp(-r * r * 3.5f) * smoothstep(1.0f, 0.8f, r);
    c.at(x, y) = Rgba(glm::vec3(1.0f, 0.97f, 0.9f) * (0.6f + 0.4f * a), a);
  });
  return c;
}

// A tree crown of many leaves: a rounded mass, denser and darker inside, ragged at the rim,
// lit from the top. The top edge of the image is the top of the card.
Canvas leaf_card() {
  constexpr int n = 512;
  Canvas c(n, n);
  eng::Pcg32 rng(101);
  TileNoise rim(102, 6);
  Painter p(c);
  auto inside = [&](glm::vec2 q) {
    // Crown outline: a wide ellipse, flatter at the bottom, lumpy all round.
    glm::vec2 d = (q - glm::vec2(0.5f, 0.47f)) / glm::vec2(0.47f, q.y > 0.47f ? 0.36f : 0.44f);
    float ang = std::atan2(d.y, d.x);
    float lump = 0.12f * rim.fbm(glm::vec2(std::cos(ang), std::sin(ang)) * 2.0f + 3.0f, 3);
    return glm::length(d) - (0.92f + lump);
  };
  constexpr int LEAVES = 5200;
  for (int i = 0; i < LEAVES; ++i) {
    glm::vec2 q(rng.uniform(0.02, 0.98), rng.uniform(0.02, 0.98));
    float edge = inside(q);
    if (edge > 0) continue;
    float depth = static_cast<float>(i) / LEAVES;  // later leaves sit in front
    float top = 1 - q.y;
    float ang = static_cast<float>(rng.uniform(0, TAU));
    float len = static_cast<float>(rng.uniform(9, 16));
    float wid = len * static_cast<float>(rng.uniform(0.32, 0.45));
    glm::vec2 dir(std::cos(ang), std::sin(ang)), side(-dir.y, dir.x);
    glm::vec2 base = q * float(n);
    float shade = 0.55f + 0.35f * top + 0.25f * depth + static_cast<float>(rng.uniform(-0.1, 0.1));
    shade *= 0.8f + 0.35f * smoothstep(-0.35f, 0.0f, edge);  // outer leaves catch more light
    glm::vec3 col =
        glm::mix(rgb(0.16f, 0.3f, 0.08f), rgb(0.42f, 0.58f, 0.2f), std::clamp(shade - 0.3f, 0.0f, 1.0f));
    if (rng.uniform() < 0.08) col = glm::mix(col, rgb(0.55f, 0.6f, 0.22f), 0.5f);
    std::vector<glm::vec2> leaf;
    for (int k = 0; k <= 8; ++k) {
      float t = k / 8.0f;
      leaf.push_back(base + dir * (t * len) + side * (std::sin(t * 3.14159f) * wid * 0.5f));
    }
    for (int k = 7; k >= 1; --k) {
      float t = k / 8.0f;
      leaf.push_back(base + dir * (t * len) - side * (std::sin(t * 3.14159f) * wid * 0.5f));
    }
    p.polygon(leaf, Rgba(col, 1));
    if (len > 12) p.capsule(base, base + dir * len * 0.85f, 0.5f, Rgba(col * 0.7f, 0.8f));
  }
  // A few twigs show through the lower half.
  for (int i = 0; i < 9; ++i) {
    glm::vec2 a(n * rng.uniform(0.35, 0.65), n * 0.98f);
    glm::vec2 b(n * rng.uniform(0.15, 0.85), n * rng.uniform(0.45, 0.75));
    if (inside(b / float(n)) > -0.1f) continue;
    p.capsule(a, b, 2.2f, Rgba(0.2f, 0.15f, 0.1f, 1.0f));
  }
  return c;
}

Surface surface_named(const std::string& m) {
  if (m == "grass_iso")
    return grass(PBR_SIZE, {rgb(0.24f, 0.2f, 0.12f), rgb(0.17f, 0.27f, 0.08f), rgb(0.42f, 0.56f, 0.2f),
                            rgb(0.55f, 0.5f, 0.28f), false, 1});
  if (m == "grass_c")
    return grass(PBR_SIZE, {rgb(0.24f, 0.2f, 0.12f), rgb(0.18f, 0.29f, 0.09f), rgb(0.4f, 0.55f, 0.19f),
                            rgb(0.55f, 0.5f, 0.28f), true, 2});
  if (m == "grass")
    return grass(TEX_SIZE, {rgb(0.62f, 0.62f, 0.45f), rgb(0.68f, 0.8f, 0.5f), rgb(0.9f, 1.0f, 0.7f),
                            rgb(0.95f, 0.9f, 0.6f), false, 3});
  if (m == "sand") return sand(PBR_SIZE);
  if (m == "snow") return snow(PBR_SIZE);
  if (m == "bark") return bark(PBR_SIZE);
  if (m == "plaster") return plaster(PBR_SIZE);
  if (m == "stone") return stone(TEX_SIZE);
  if (m == "wood") return wood(TEX_SIZE);
  if (m == "fur") return fur(TEX_SIZE);
  if (m == "skin") return skin(TEX_SIZE);
  if (m == "cloth") return cloth(TEX_SIZE);
  return {};
}

bool save(const Canvas& c, const std::string& path) {
  bool jpg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
  return jpg ? c.save_jpg(path) : c.save_png(path);
}

// A colour texture and, beside it, the mean colour the game reads from its decoded file.
bool save_with_mean(const Canvas& c, const std::string& path) {
  if (!save(c, path)) return false;
  std::optional<eng::Image> written = eng::Image::load(path);
  std::optional<glm::vec3> mean = written ? written->sampled_mean(eng::MEAN_COLOUR_STRIDE) : std::nullopt;
  return mean && eng::save_mean_colour(path, *mean);
}

}  // namespace

bool make_texture(std::string_view file, const std::string& path) {
  std::string name(file.substr(0, file.find('.')));
  if (name == "tex_blob") return save(blob(), path);
  if (name == "glow") return save(glow(), path);
  if (name == "leaf_card") return save(leaf_card(), path);

  // pbr_<surface>_<c|n|r> or tex_<surface>
  char channel = 'c';
  std::string surface;
  if (name.rfind("pbr_", 0) == 0) {
    surface = name.substr(4, name.size() - 6);
    channel = name.back();
  } else if (name.rfind("tex_", 0) == 0) {
    surface = name.substr(4);
  }
  if (name == "pbr_grass_iso") surface = "grass_iso";
  if (name == "pbr_grass_c" || name == "pbr_grass_n") surface = "grass_c";
  Surface s = surface_named(surface);
  if (s.colour.width() == 0) {
    eng::log("ASSETGEN no texture recipe for ", file);
    return false;
  }
  switch (channel) {
    case 'n': {
      Canvas normals = normal_map(s.height, surface == "snow" ? 6.0f : 10.0f);
      // The ground's normal map is read without mipmaps under every ground pixel: at a quarter
      // of the side (256 texels over its 3 m repeat) a texel stays about a pixel wide a few
      // metres off, where the full size had each pixel read texels scattered far apart.
      if (name == "pbr_grass_n") normals = normals.halved().halved();
      return save(normals, path);
    }
    case 'r':
      return save(grey(s.rough), path);
    default:
      return save_with_mean(s.colour, path);
  }
}

}  // namespace jz::assetgen
