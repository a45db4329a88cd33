// The island map: one picture of the whole island drawn from the world's height and biome
// functions the first time the world is linked (the coast outlined, the sea outside the
// disc left clear), shown small and round at the top and full screen on a tap, with the
// player's position and heading, the shop and the village houses.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "hud/hud.h"
#include "player/player.h"
#include "terrain/heightfield.h"
#include "world/world.h"

namespace jz {

namespace {

constexpr int MAP_PX = 192;
constexpr float MINI_SIZE = 190.0f;
constexpr glm::vec4 SEA{0.14f, 0.36f, 0.56f, 1.0f};
constexpr glm::vec4 DEEP{0.08f, 0.22f, 0.4f, 1.0f};
constexpr glm::vec4 COAST{0.96f, 0.91f, 0.72f, 1.0f};
// Map colours by biome code (ocean, forest, plains, desert, snow), shaded by height.
constexpr glm::vec3 BIOME_TINT[BIOME_COUNT] = {{0.14f, 0.36f, 0.56f},
                                               {0.2f, 0.45f, 0.2f},
                                               {0.55f, 0.66f, 0.3f},
                                               {0.86f, 0.75f, 0.5f},
                                               {0.92f, 0.94f, 0.97f}};
constexpr glm::vec4 ME{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 SHOP_MARK{0.25f, 0.85f, 0.35f, 1.0f};
constexpr glm::vec4 HOUSE_MARK{0.95f, 0.55f, 0.2f, 1.0f};

// World x, z of the centre of map pixel (i, j); north (-z) at the top.
glm::dvec2 map_point(int i, int j) {
  const double step = 2.0 * MAP_HALF / MAP_PX;
  return {-MAP_HALF + (i + 0.5) * step, -MAP_HALF + (j + 0.5) * step};
}

}  // namespace

HUD::MapView HUD::_map_view(eng::Control* frame) {
  MapView v;
  v.image = frame->add(std::make_unique<eng::ImageRect>());  // its picture comes with the world
  v.image->mouse_filter = eng::Control::MouseFilter::Ignore;
  v.image->fit = eng::ImageFit::Stretch;
  v.image->fill_parent();
  v.me = _panel(frame, ME, 6.0f, glm::vec4(0, 0, 0, 0.9f));
  v.ahead = _panel(frame, ME, 3.0f, glm::vec4(0, 0, 0, 0.6f));
  return v;
}

void HUD::_build_map() {
  eng::Panel* ring =
      _panel(root, glm::vec4(0.08f, 0.1f, 0.13f, 0.6f), MINI_SIZE / 2, glm::vec4(1, 1, 1, 0.5f));
  ring->border_width = 3.0f;
  _place(ring, 0.5f, 0, 0.5f, 0, -MINI_SIZE / 2, 14, MINI_SIZE / 2, 14 + MINI_SIZE);
  mini_map = _map_view(ring);
  _zone(ring, "map", ZoneWhen::play, [this] { _open_only("map"); });
  hud_widgets.push_back(ring);
}

void HUD::_draw_map_image() {
  if (!world) return;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<float> h(MAP_PX * MAP_PX);
  for (int j = 0; j < MAP_PX; ++j)
    for (int i = 0; i < MAP_PX; ++i) {
      const glm::dvec2 p = map_point(i, j);
      h[j * MAP_PX + i] = float(world->height_at(p.x, p.y));
    }
  auto land = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < MAP_PX && j < MAP_PX && h[j * MAP_PX + i] >= SEA_Y;
  };
  eng::Image img = eng::Image::create(MAP_PX, MAP_PX, eng::Image::Format::RGBA8);
  for (int j = 0; j < MAP_PX; ++j)
    for (int i = 0; i < MAP_PX; ++i) {
      const glm::dvec2 p = map_point(i, j);
      const double r = glm::length(p) / MAP_HALF;
      glm::vec4 c;
      if (!land(i, j)) {
        c = glm::mix(SEA, DEEP, glm::clamp(float(-h[j * MAP_PX + i] / 40.0), 0.0f, 1.0f));
      } else if (!land(i - 1, j) || !land(i + 1, j) || !land(i, j - 1) || !land(i, j + 1)) {
        c = COAST;
      } else {
        const int b = std::clamp(world->biome_at(p.x, p.y), 0, BIOME_COUNT - 1);
        const float shade = 0.8f + 0.35f * std::clamp(h[j * MAP_PX + i] / 200.0f, 0.0f, 1.0f);
        c = glm::vec4(glm::min(BIOME_TINT[b] * shade, glm::vec3(1.0f)), 1.0f);
      }
      if (r > 1.0) c.a = 0.0f;  // the round map: clear outside the disc
      img.set_pixel(i, j, c);
    }
  map_texture = eng::Texture::from_image(img);
  map_build_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  eng::log("MAP drawn ", MAP_PX, "x", MAP_PX, " ms=", int(map_build_ms));
  for (MapView* v : {&mini_map, &full_map}) {
    v->image->texture = map_texture;
    eng::Control* frame = static_cast<eng::Control*>(v->image->parent());
    v->places.push_back(_panel(frame, SHOP_MARK, 2.0f, glm::vec4(0, 0, 0, 0.8f)));
    for (size_t k = 0; k < world->village.house_lamps.size(); ++k)
      v->places.push_back(_panel(frame, HOUSE_MARK, 2.0f, glm::vec4(0, 0, 0, 0.8f)));
    for (eng::Panel* top : {v->me, v->ahead})
      frame->add_child(frame->remove_child(top));  // the player on top
  }
}

void HUD::_update_map(MapView& v) {
  if (!map_texture || !player) return;
  const eng::Rect r = static_cast<eng::Control*>(v.image->parent())->rect();
  const float scale = r.size.x / float(2.0 * MAP_HALF);  // screen pixels per metre
  auto at = [&](glm::vec3 w) { return glm::vec2(w.x, w.z) * scale + r.size * 0.5f; };
  auto put = [&](eng::Control* c, glm::vec2 p, float half) {
    _place(c, 0, 0, 0, 0, p.x - half, p.y - half, p.x + half, p.y + half);
  };
  const float mark = std::max(4.0f, r.size.x / 60.0f);
  const glm::vec2 me = at(player->global_position());
  put(v.me, me, mark * 1.2f);
  put(v.ahead, me + glm::vec2(-std::sin(player->facing_y), -std::cos(player->facing_y)) * mark * 3.0f,
      mark * 0.6f);
  size_t k = 0;
  if (const eng::Object3D* shop = world->village.shop(); shop && k < v.places.size())
    put(v.places[k++], at(shop->global_position()), mark);
  for (const LampRecord& l : world->village.house_lamps)
    if (k < v.places.size()) put(v.places[k++], at(l.p), mark * 0.8f);
}

}  // namespace jz
