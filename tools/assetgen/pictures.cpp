// Pictures: the splash (island view, title, loading line), first map tiles drawn as
// little landscapes of each biome, and head-and-shoulders portraits of the bodies.
// The tiles and portraits are first versions; the capture modes can replace them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "tools/assetgen/body_looks.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/text_render.h"
#include "tools/assetgen/tile_noise.h"

namespace jz::assetgen {

namespace {

using glm::vec2;
using glm::vec3;

// Clamping lets callers brighten a colour by a factor such as 1.15 without leaving the 0 to 1
// range. The result is opaque.
Rgba col(vec3 c) { return Rgba(glm::clamp(c, 0.0f, 1.0f), 1); }

// Overwrites the whole canvas, so it has to come before anything else in a scene. horizon_y must
// be above 0 because it is a divisor; rows below it keep the plain horizon colour.
void sky(Canvas& c, vec3 top, vec3 horizon, float horizon_y) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float t = std::clamp(y / horizon_y, 0.0f, 1.0f);
      // The power keeps the top colour further down: halfway to the horizon the mix is 0.38, not
      // 0.5.
      c.at(x, y) = col(glm::mix(top, horizon, std::pow(t, 1.4f)));
    }
}

// A ridge line from noise, filled down to the bottom with a colour that darkens downward.
void hills(Canvas& c, uint32_t seed, float base, float amp, float freq, vec3 top, vec3 bottom) {
  TileNoise n(seed, 64);
  int w = c.width(), h = c.height();
  for (int x = 0; x < w; ++x) {
    // The noise is moved from -1..1 to 0..1, so the ridge lies between base - amp and base: 80 to
    // 130 for base 130 and amp 50. A larger freq stretches the width over more of the noise and
    // gives more peaks.
    float ridge = base - amp * (0.5f + 0.5f * n.fbm({x * freq / w, 0.5f}, 4));
    // A ridge above the canvas would give a negative row, so the start is held at 0.
    for (int y = std::max(0, static_cast<int>(ridge)); y < h; ++y) {
      // Softens the ridge line: with the ridge at 80.3, row 80 is covered by 0.7 and row 81 fully.
      float cover = std::clamp(y + 1 - ridge, 0.0f, 1.0f);
      // The lower bound of 1 avoids a division by zero when the ridge reaches the bottom edge.
      float t = std::clamp((y - ridge) / std::max(1.0f, h - ridge), 0.0f, 1.0f);
      c.blend(x, y, col(glm::mix(top, bottom, t)), cover);
    }
  }
}

void sea(Canvas& c, float y0, vec3 near, vec3 far) {
  for (int y = static_cast<int>(y0); y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float t = (y - y0) / std::max(1.0f, c.height() - y0);
      // The same amount is added to red, green and blue, so the ripples change brightness and not
      // hue. Multiplying by t makes them fade out towards the horizon.
      float wave = 0.04f * std::sin(x * 0.09f + y * 0.6f) * t;
      c.at(x, y) = col(glm::mix(far, near, t) + wave);
    }
}

// Sizes are fractions of `size`, measured up from the foot; y grows downward, so up is a
// subtraction. With size 100 the trunk is 50 px tall and the crown's top is 110 px above the foot.
// The crown goes from dark to light, so the brightest ball ends up in front.
void tree(Painter& p, vec2 foot, float size, vec3 leaf) {
  p.capsule(foot, foot - vec2(0, size * 0.5f), size * 0.06f, col(vec3(0.3f, 0.2f, 0.12f)));
  p.circle(foot - vec2(size * 0.1f, size * 0.62f), size * 0.26f, col(leaf * 0.8f));
  p.circle(foot - vec2(-size * 0.12f, size * 0.7f), size * 0.24f, col(leaf));
  p.circle(foot - vec2(0, size * 0.9f), size * 0.2f, col(leaf * 1.15f));
}

void pine(Painter& p, vec2 foot, float size, vec3 leaf) {
  p.capsule(foot, foot - vec2(0, size * 0.2f), size * 0.05f, col(vec3(0.3f, 0.2f, 0.12f)));
  for (int i = 0; i < 3; ++i) {
    // Each tier starts 0.27 of the size above the last but is 0.42 tall, so they overlap. With
    // size 100 they span 15 to 57, 42 to 84 and 69 to 111 px above the foot, and the half width
    // shrinks from 34 to 26 to 18.
    float y = foot.y - size * (0.15f + 0.27f * i), half = size * (0.34f - 0.08f * i);
    p.polygon({{foot.x - half, y}, {foot.x + half, y}, {foot.x, y - size * 0.42f}},
              col(leaf * (0.85f + 0.12f * i)));
  }
}

void sun(Painter& p, vec2 c, float r) {
  // The wide glow at a quarter opacity goes down first, so the solid disc stays clear on top of
  // it.
  p.circle(c, r * 2.2f, Rgba(1.0f, 0.95f, 0.8f, 0.25f));
  p.circle(c, r, col(vec3(1.0f, 0.97f, 0.85f)));
}

Canvas tile(std::string_view key) {
  Canvas c(480, 240);
  Painter p(c);
  // The seed comes from the key alone, so a tile repeats exactly on each run. An extra random draw
  // shifts the ones after it and changes the picture. The key must not be empty; make_picture
  // passes names that begin with "tile_".
  eng::Pcg32 rng(static_cast<uint64_t>(key.size()) * 977 + static_cast<uint64_t>(key[0]));
  if (key == "tile_forest") {
    sky(c, vec3(0.45f, 0.64f, 0.86f), vec3(0.8f, 0.88f, 0.94f), 130);
    hills(c, 1, 130, 50, 3, vec3(0.36f, 0.5f, 0.4f), vec3(0.3f, 0.42f, 0.3f));
    hills(c, 2, 190, 40, 4, vec3(0.3f, 0.5f, 0.2f), vec3(0.2f, 0.36f, 0.14f));
    for (int i = 0; i < 16; ++i) {
      vec2 f(static_cast<float>(rng.uniform(0, 480)), static_cast<float>(rng.uniform(170, 240)));
      // Trees lower in the picture are nearer, so they grow with y: the factor is 0.77 at y 170
      // and 1.09 at y 240.
      tree(p, f, static_cast<float>(rng.uniform(60, 110)) * (f.y / 220), vec3(0.22f, 0.45f, 0.16f));
    }
  } else if (key == "tile_desert") {
    sky(c, vec3(0.5f, 0.68f, 0.88f), vec3(0.94f, 0.9f, 0.8f), 120);
    sun(p, {390, 50}, 18);
    hills(c, 3, 140, 30, 2, vec3(0.86f, 0.72f, 0.5f), vec3(0.78f, 0.62f, 0.42f));
    hills(c, 4, 185, 45, 3, vec3(0.92f, 0.78f, 0.54f), vec3(0.76f, 0.58f, 0.36f));
    for (int i = 0; i < 4; ++i) {
      vec2 f(static_cast<float>(rng.uniform(20, 460)), static_cast<float>(rng.uniform(200, 235)));
      p.capsule(f, f - vec2(0, 38), 6, col(vec3(0.3f, 0.5f, 0.25f)));
      // The arm leaves the trunk 18 px above the foot and ends 14 px to the left and 12 px higher.
      p.capsule(f - vec2(0, 18), f - vec2(14, 30), 4, col(vec3(0.3f, 0.5f, 0.25f)));
    }
  } else if (key == "tile_plains") {
    sky(c, vec3(0.42f, 0.62f, 0.88f), vec3(0.84f, 0.9f, 0.95f), 140);
    hills(c, 5, 145, 25, 2, vec3(0.5f, 0.6f, 0.45f), vec3(0.45f, 0.55f, 0.32f));
    hills(c, 6, 175, 18, 3, vec3(0.56f, 0.7f, 0.3f), vec3(0.44f, 0.6f, 0.22f));
    for (int i = 0; i < 900; ++i) {
      vec2 f(static_cast<float>(rng.uniform(0, 480)), static_cast<float>(rng.uniform(175, 240)));
      // Perspective for the grass: s goes from about 0.19 at y 175 to 1 at y 240, so blades rise
      // from 1.3 px to 7 px.
      float s = (f.y - 160) / 80;
      p.capsule(f, f + vec2(static_cast<float>(rng.uniform(-3, 3)), -7 * s), 1.0f,
                col(vec3(0.48f, 0.66f, 0.24f) * static_cast<float>(rng.uniform(0.8, 1.2))));
    }
    tree(p, {90, 170}, 50, vec3(0.28f, 0.5f, 0.18f));
  } else if (key == "tile_snow") {
    sky(c, vec3(0.5f, 0.64f, 0.84f), vec3(0.86f, 0.9f, 0.95f), 120);
    hills(c, 7, 150, 110, 2.5f, vec3(0.95f, 0.97f, 1.0f), vec3(0.7f, 0.76f, 0.86f));
    hills(c, 8, 205, 40, 3, vec3(0.98f, 0.99f, 1.0f), vec3(0.82f, 0.86f, 0.94f));
    for (int i = 0; i < 9; ++i) {
      vec2 f(static_cast<float>(rng.uniform(0, 480)), static_cast<float>(rng.uniform(200, 240)));
      pine(p, f, static_cast<float>(rng.uniform(50, 80)), vec3(0.16f, 0.32f, 0.24f));
    }
  } else {  // ocean
    // This branch takes any tile name not matched above, so an unknown one gets the sea picture
    // and no log line.
    sky(c, vec3(0.4f, 0.6f, 0.86f), vec3(0.82f, 0.9f, 0.96f), 110);
    sun(p, {100, 46}, 16);
    sea(c, 110, vec3(0.08f, 0.36f, 0.5f), vec3(0.3f, 0.55f, 0.68f));
    for (int i = 0; i < 40; ++i) {
      vec2 f(static_cast<float>(rng.uniform(0, 480)), static_cast<float>(rng.uniform(120, 240)));
      // Glints lengthen towards the viewer: s is 0.14 at y 120 and 1 at y 240, giving streaks of 2
      // to 14 px.
      float s = (f.y - 100) / 140;
      p.capsule(f, f + vec2(14 * s, 0), 1.2f * s, Rgba(0.9f, 0.96f, 1.0f, 0.7f));
    }
  }
  return c;
}

Canvas splash_photo() {
  Canvas c(800, 450);
  Painter p(c);
  sky(c, vec3(0.36f, 0.56f, 0.84f), vec3(0.86f, 0.9f, 0.92f), 250);
  sun(p, {620, 90}, 26);
  sea(c, 250, vec3(0.06f, 0.32f, 0.46f), vec3(0.34f, 0.58f, 0.7f));

  // The island: a rocky peak with a snow cap behind forested slopes and a sandy shore.
  TileNoise peak(11, 64), slope(12, 64);
  // Lies 18 px below the horizon at 250, so sea shows behind the island's ends and it does not sit
  // on the skyline.
  constexpr float SHORE = 268;
  eng::Pcg32 rng(7);
  std::vector<vec2> tree_feet;
  for (int x = 0; x < 800; ++x) {
    float dx = (x - 400) / 340.0f;
    // Beyond 340 px from the centre there is no island. Skipping those columns also keeps the base
    // of the power below positive.
    if (std::fabs(dx) >= 1) continue;
    // 1 in the middle and falling to 0 at both ends; it scales the peak, the forest and the beach
    // together, so they taper to the same points.
    float env = std::pow(1 - dx * dx, 0.8f);
    // In the middle the peak rises between 104.5 and 190 px above the shore, depending on the
    // noise.
    float top = SHORE - 190 * env * (0.55f + 0.45f * (0.5f + 0.5f * peak.fbm({x / 90.0f, 0.5f}, 4)));
    float forest = SHORE - 70 * env * (0.7f + 0.3f * (0.5f + 0.5f * slope.fbm({x / 40.0f, 0.5f}, 3)));
    for (int y = static_cast<int>(top); y < static_cast<int>(SHORE) + 6; ++y) {
      // Rock is the base colour and the tests below replace it in turn, so their order matters:
      // forest wins over snow, and sand wins over both.
      vec3 k = glm::mix(vec3(0.55f, 0.57f, 0.6f), vec3(0.38f, 0.42f, 0.4f), (y - top) / (SHORE - top + 1));
      // The limit on env keeps snow within about 200 px of the centre, where the mountain is high.
      if (y < top + 18 && env > 0.7f) k = vec3(0.95f, 0.96f, 0.98f);
      if (y > forest)
        k = glm::mix(vec3(0.26f, 0.46f, 0.2f), vec3(0.18f, 0.34f, 0.14f),
                     (y - forest) / (SHORE - forest + 1));
      // The beach starts 5 px above the shore line in the middle and 2 px above it at the ends.
      if (y > SHORE - 3 * env - 2) k = vec3(0.9f, 0.8f, 0.58f);
      c.blend(x, y, col(k), std::clamp(y + 1 - top, 0.0f, 1.0f));
    }
    // Only every ninth column draws a random number here, and about four in five of those get a
    // tree.
    if (x % 9 == 0 && rng.uniform() < 0.8)
      tree_feet.push_back({x, forest + 8 + static_cast<float>(rng.uniform(0, 10))});
  }
  // Trees wait until the terrain is finished; a crown is wider than one column, and the columns to
  // its right would paint over it.
  for (vec2 f : tree_feet) tree(p, f, static_cast<float>(rng.uniform(24, 38)), vec3(0.2f, 0.42f, 0.15f));
  return c;
}

// Head and shoulders of one body, seen from the front on the busts' grey-blue.
Canvas bust(const BodyLook& b) {
  Canvas c(96, 96, col(vec3(0.62f, 0.66f, 0.7f)));
  Painter p(c);
  float w = b.shoulders * b.girth;
  // The box runs to y 120 on a 96 px canvas, so the lower edge of the picture cuts the body off
  // and hides the bottom corners.
  p.rounded_rect({48 - 34 * w, 70}, {48 + 34 * w, 120}, 20, col(b.shirt));
  p.capsule({48, 56}, {48, 72}, 8, col(b.skin * 0.9f));
  // Long hair goes down before the face, which then covers its middle and leaves hair at the
  // sides.
  if (b.hair == Hair::Long) p.rounded_rect({28, 22}, {68, 74}, 16, col(b.hair_col));
  p.ellipse({48, 44}, {17, 21}, col(b.skin));
  vec3 hair = b.hair_col;
  // Both hair shapes end at y 40. Thin hair starts at 20 and is as wide as the head; the fuller
  // one starts at 16 and overhangs it by 1.5 px on each side.
  if (b.hair == Hair::Thin)
    p.ellipse({48, 30}, {17, 10}, col(hair));
  else
    p.ellipse({48, 28}, {18.5f, 12}, col(hair));
  for (float x : {41.0f, 55.0f}) {
    p.circle({x, 44}, 2.2f, col(vec3(0.1f)));
    p.capsule({x - 3, 38}, {x + 3, 38}, 1.0f, col(hair * 0.8f));
  }
  p.capsule({44, 55}, {52, 55}, 1.2f, col(vec3(0.55f, 0.3f, 0.28f)));
  return c;
}

}  // namespace

bool make_picture(std::string_view name, const std::string& path) {
  // rfind with position 0 can match only at the start, so this is a prefix test. It comes first,
  // and tile() decides which biome is drawn.
  if (name.rfind("tile_", 0) == 0) return tile(name).save_png(path);
  if (name == "splash_photo") return splash_photo().save_png(path);
  TextStyle style;
  if (name == "splash_title") {
    style.px = 150;
    style.fill = Rgba(1.0f, 0.9f, 0.45f, 1);
    style.fill_bottom = Rgba(0.95f, 0.58f, 0.16f, 1);
    style.outline = Rgba(0.2f, 0.1f, 0.04f, 1);
    style.outline_px = 9;
    style.shadow_px = 6;
    return render_text("جزيرة", style).save_png(path);
  }
  if (name == "splash_loading") {
    // Only the size is set; the other fields keep the defaults of TextStyle, unlike the title's
    // gradient, outline and shadow.
    style.px = 56;
    return render_text("جارٍ التحميل…", style).save_png(path);
  }
  eng::log("ASSETGEN no picture recipe for ", name);
  return false;
}

bool make_bust(std::string_view body, const std::string& path) {
  const BodyLook* b = find_body_look(body);
  // find_body_look gives null for an unknown body, so the pointer is tested before bust takes it
  // by reference.
  if (!b) {
    eng::log("ASSETGEN no look for body ", body);
    return false;
  }
  return bust(*b).save_png(path);
}

}  // namespace jz::assetgen
