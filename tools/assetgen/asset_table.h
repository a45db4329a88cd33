#pragma once
// Every file the game reads under ui/ and assets/, with the maker that writes it.
// The generator walks this table; tests/assetgen checks every entry exists after the build.
// Paths are relative to the project root.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "models/plate_labels.h"

namespace jz::assetgen {

enum class Maker {
  Sky,      // HDR panorama
  Texture,  // surface textures; item names the texture
  Label,    // Arabic text image; item is the key of label_texts.h
  Icon,     // flat vector picture; item names the drawing
  Picture,  // splash pictures and map tiles
  Bust,     // portrait of body n for the body picker
  Body,     // skinned avatar body (.glb); item is the body name
  BodyTex,  // replacement texture of a body; item is the file's base name
  Clip,     // motion clip (.glb); item is the clip name
  Sound,    // sound (.wav); item is the sound name
};

struct AssetSpec {
  std::string path;
  Maker maker;
  std::string item;
};

// Surface textures (ground, materials, blobs, leaf card).
inline constexpr auto TEXTURE_FILES = std::to_array<std::string_view>({
    "pbr_grass_iso.png", "pbr_grass_c.png",   "pbr_grass_n.jpg",   "pbr_sand_c.jpg", "pbr_sand_r.jpg",
    "pbr_snow_c.jpg",    "pbr_snow_n.jpg",    "pbr_snow_r.jpg",    "pbr_bark_c.jpg", "pbr_bark_n.jpg",
    "pbr_plaster_c.jpg", "pbr_plaster_n.jpg", "pbr_plaster_r.jpg", "tex_stone.png",  "tex_wood.png",
    "tex_fur.png",       "tex_skin.png",      "tex_cloth.png",     "tex_grass.png",  "tex_blob.png",
    "glow.png",          "leaf_card.png",
});

// Textures that repeat across surfaces; the seam test tiles these.
inline constexpr auto TILING_TEXTURES = std::to_array<std::string_view>({
    "pbr_grass_iso.png", "pbr_grass_c.png",   "pbr_grass_n.jpg",   "pbr_sand_c.jpg", "pbr_sand_r.jpg",
    "pbr_snow_c.jpg",    "pbr_snow_n.jpg",    "pbr_snow_r.jpg",    "pbr_bark_c.jpg", "pbr_bark_n.jpg",
    "pbr_plaster_c.jpg", "pbr_plaster_n.jpg", "pbr_plaster_r.jpg", "tex_stone.png",  "tex_wood.png",
    "tex_fur.png",       "tex_skin.png",      "tex_cloth.png",     "tex_grass.png",
});

// Text images read as ui/<key>.png (HUD, toasts, lobby, biome and unit labels).
// t_shop is also the shop's sign texture.
inline constexpr auto LABEL_KEYS = std::to_array<std::string_view>({
    // HUD buttons and dialogs
    "t_settings",
    "t_exit",
    "t_shop",
    "b_attack",
    "b_jump",
    "b_sit",
    "b_run",
    "b_sleep",
    "d_dance",
    "d_wave",
    "d_clap",
    "t_back",
    "t_buy",
    "t_sell",
    "t_ok",
    "t_money",
    "t_body",
    "t_body_next",
    "t_tasks",
    "t_chat",
    "task1",
    "task2",
    "task3",
    "chat1",
    "chat2",
    "chat3",
    // shop rows
    "r_knife",
    "r_spear",
    "r_mace",
    "r_spear_s",
    "r_bow",
    "r_axe",
    "r_sword",
    "r_axe_s",
    "r_sword_s",
    "an_sheep",
    "an_goat",
    "an_cow",
    "an_chicken",
    "an_camel",
    "tab_weapons",
    "tab_animals",
    "tab_cars",
    "tab_chars",
    "tab_clothes",
    "tab_dances",
    // toasts
    "t_need",
    "t_owned",
    "t_no",
    "t_fell",
    "made_spear",
    "made_sword",
    "made_pick",
    // world readouts
    "biome_forest",
    "biome_plains",
    "biome_desert",
    "biome_snow",
    "biome_ocean",
    "unit_m",
    "unit_km",
    // lobby
    "t_name",
    "t_level",
    "t_solo",
    "t_duo",
    "t_multi",
    "t_more",
    "t_event",
    "t_tourn",
    "t_daily_tasks",
    "t_offers",
    "t_chat_ph",
    "t_start",
    "t_daily",
    "t_ach",
    "t_shop2",
    "t_knives",
    "t_dances",
    "t_inventory",
    "t_friends",
    "t_stats",
    "t_map_pick",
    "t_map1",
    "t_map2",
    "t_map3",
    "t_map4",
    "t_map5",
    // lobby toasts
    "m_rewards",
    "m_tasks",
    "m_rank",
    "m_settings",
    "m_ads",
    "m_friends",
    "m_money",
    "m_inv",
    "m_cars",
    // skin names and the equipped mark (ui/labels/ as well, below)
    "t_skin_olive",
    "t_skin_blue",
    "t_skin_red",
    "t_skin_tan",
    "t_skin_black",
    "t_skin_white",
    "t_equipped",
    "soon",
    // crafting tab, the car row, settings and the pause panel
    "tab_craft",
    "t_craft",
    "r_pickaxe",
    "r_car",
    "s_sound",
    "s_look",
    "s_scale",
    "s_fps",
    "t_pause",
    "t_resume",
    "t_island_map",
});

// Icons and small pictures read as ui/<name>.png.
inline constexpr auto ICON_NAMES = std::to_array<std::string_view>({
    "ic_menu",   "ic_list",   "ic_chat",   "ic_plus",  "ic_gear",  "ic_exit",    "ic_fist",
    "ic_up",     "ic_crouch", "ic_run",    "ic_lie",   "ic_shop",  "ic_left",    "ic_right",
    "ic_coin",   "ic_gem",    "ic_bolt",   "ic_spear", "ic_sword", "ic_pickaxe", "ic_hand",
    "i_knife",   "i_spear_w", "i_spear_s", "i_mace",   "i_bow",    "i_axe_w",    "i_axe_s",
    "i_sword_w", "i_sword_s", "close",     "wood",     "car1",
});

// Splash and map-tile pictures, ui/<name>.png.
inline constexpr auto PICTURE_NAMES = std::to_array<std::string_view>({
    "splash_photo",
    "splash_title",
    "splash_loading",
    "tile_forest",
    "tile_desert",
    "tile_plains",
    "tile_snow",
    "tile_ocean",
});

// Avatar bodies, assets/cast/<name>.glb, sorted as the body picker lists them.
inline constexpr auto BODY_NAMES = std::to_array<std::string_view>({
    "Female_Adult_01",
    "Female_Adult_02",
    "Male_Adult_01",
    "Male_Adult_02",
    "Male_Adult_03",
    "Male_Elder_01",
    "Male_Young_01",
});

// Bodies that also get replacement textures in assets/cast/tex/.
inline constexpr auto RETEXTURED_BODIES =
    std::to_array<std::string_view>({"Male_Adult_02", "Female_Adult_02"});

inline constexpr auto CLIP_NAMES = std::to_array<std::string_view>({"idle", "walk", "run"});

// Sounds: steps by ground, hits, pick-ups, the animals' calls, the UI and the ambience loops.
inline constexpr auto SOUND_NAMES = std::to_array<std::string_view>({
    "step_grass", "step_sand",    "step_snow",  "step_wood", "swing",      "chop",
    "fell",       "rock_break",   "collect",    "coins",     "call_sheep", "call_goat",
    "call_cow",   "call_chicken", "call_camel", "hurt",      "swim",       "ui_tap",
    "toast",      "amb_wind",     "amb_birds",  "amb_surf",
});

inline constexpr std::string_view FONT_PATH = "ui/IBMPlexSansArabic-Bold.ttf";

// The whole table, in the order the generator starts work (slowest makers first).
inline std::vector<AssetSpec> all_assets() {
  std::vector<AssetSpec> t;
  auto add = [&](std::string path, Maker m, std::string_view item) {
    t.push_back({std::move(path), m, std::string(item)});
  };
  for (auto b : BODY_NAMES) add("assets/cast/" + std::string(b) + ".glb", Maker::Body, b);
  for (auto c : CLIP_NAMES) add("assets/anim/" + std::string(c) + ".glb", Maker::Clip, c);
  for (auto n : SOUND_NAMES) add("assets/sounds/" + std::string(n) + ".wav", Maker::Sound, n);
  add("ui/sky.hdr", Maker::Sky, "sky");
  for (auto f : TEXTURE_FILES) add("ui/" + std::string(f), Maker::Texture, f);
  for (auto b : RETEXTURED_BODIES) {
    add("assets/cast/tex/" + std::string(b) + "_head.jpg", Maker::BodyTex, std::string(b) + "_head");
    add("assets/cast/tex/" + std::string(b) + "_body.jpg", Maker::BodyTex, std::string(b) + "_body");
  }
  for (auto p : PICTURE_NAMES) add("ui/" + std::string(p) + ".png", Maker::Picture, p);
  for (size_t i = 0; i < BODY_NAMES.size(); ++i)
    add("ui/cast_bust_" + std::to_string(i) + ".png", Maker::Bust, BODY_NAMES[i]);
  for (auto k : LABEL_KEYS) {
    // Label images are found both as pictures (ui/) and as named labels (ui/labels/).
    add("ui/" + std::string(k) + ".png", Maker::Label, k);
    add("ui/labels/" + std::string(k) + ".png", Maker::Label, k);
  }
  for (auto i : ICON_NAMES) add("ui/" + std::string(i) + ".png", Maker::Icon, i);
  for (const auto& m : models::plate_labels()) add("ui/labels/" + m.key + ".png", Maker::Label, m.key);
  return t;
}

}  // namespace jz::assetgen
