// Dust and mud on the avatar's clothes: a surface material strongest near the ground and on
// one side, installed on the first set_dirt and driven by the dirt level.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "player/player.h"

namespace jz {

namespace {

constexpr const char* DIRT_SHADER = R"(
render_mode fog_disabled;
uniform sampler2D tex : source_color;
uniform vec4 base_col : source_color = vec4(1.0, 1.0, 1.0, 1.0);
uniform float has_tex = 1.0;
uniform vec4 dust_col : source_color = vec4(0.56, 0.48, 0.34, 1.0);
uniform vec4 mud_col : source_color = vec4(0.33, 0.20, 0.07, 1.0);
uniform float dirt = 0.0;
uniform float surf_dirt = 1.0;
uniform float use_mask = 0.0;
uniform float unit_y0 = 0.0;
uniform float unit_h = 0.077;
uniform vec3 fog_col : source_color = vec3(0.451, 0.575, 0.588);
uniform float fog_begin = 40.0;
uniform float fog_end = 560.0;
varying float v_depth;
varying float v_hh;
varying float v_down;
varying float v_side;

float dirt_hash(vec2 q) { return fract(sin(dot(q, vec2(127.1, 311.7))) * 43758.5453); }
float vn(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  float a = dirt_hash(i), b = dirt_hash(i + vec2(1.0, 0.0));
  float c = dirt_hash(i + vec2(0.0, 1.0)), d = dirt_hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void vertex() {
  v_depth = -(VIEW_MATRIX * WORLD_MATRIX * vec4(VERTEX, 1.0)).z;
  v_hh = clamp((VERTEX.y - unit_y0) / max(0.0001, unit_h), 0.0, 1.0);
  v_down = clamp(0.5 - 0.5 * normalize(mat3(WORLD_MATRIX) * NORMAL).y, 0.0, 1.0);
  v_side = VERTEX.x;
}

void fragment() {
  vec4 t = texture(tex, UV);
  vec3 c = has_tex > 0.5 ? t.rgb : base_col.rgb;
  float n = 0.6 * vn(UV * 11.0) + 0.4 * vn(UV * 3.5);
  float splat = vn(UV * 14.0) >= 0.62 ? 1.0 : 0.0;
  float s = clamp(v_side / 0.012, -1.0, 1.0);
  float asym = 0.22 + 0.78 * smoothstep(-0.7, 0.7, s);
  float band = (v_hh >= 0.15 && v_hh < 0.31) ? 1.0 : 0.0;
  float clump = band * (vn(UV * 6.0) >= 0.42 ? 1.0 : 0.0) * 2.4 * smoothstep(0.0, 0.5, s);
  float edge = v_hh < 0.11 + (vn(UV * 8.0) - 0.5) * 0.07 ? 1.0 : 0.0;
  float ground = pow(1.0 - v_hh, 1.1);
  float base = (0.55 * ground + 0.35 * v_down) * (0.50 + 1.10 * n) * asym;
  float amount = dirt * surf_dirt * clamp(2.7 * base + 0.75 * splat * ground + 1.3 * clump + 0.75 * edge, 0.0, 1.0);
  float lum = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
  vec3 target = mix(dust_col.rgb, mud_col.rgb, clamp(1.6 * amount, 0.0, 1.0)) * (0.62 + 0.85 * lum);
  vec3 col = mix(c, target, amount);
  float f = clamp((v_depth - fog_begin) / max(1.0, fog_end - fog_begin), 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
  ALBEDO = mix(col, fog_col, f);
  if (use_mask > 0.5) {
    if (t.a < 0.5) discard;
    ALPHA = t.a;
  }
  ROUGHNESS = mix(0.82, 1.0, amount);
  SPECULAR = mix(0.10, 0.01, amount);
}
)";

// Built on the first call and then shared; what differs between surfaces lives in each material's
// parameters.
std::shared_ptr<eng::Shader> dirt_shader() {
  static std::shared_ptr<eng::Shader> s = eng::Shader::from_source("dirt", DIRT_SHADER);
  return s;
}

// The search word must already be lower case, since only s is lowered. The lambda takes unsigned
// char because tolower is undefined for negative char values.
bool contains_lower(std::string s, const std::string& what) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s.find(what) != std::string::npos;
}

}  // namespace

void Player::set_dirt(float v) {
  dirt = std::clamp(v, 0.0f, 1.0f);
  // Must run before the loop, so that materials created by this very call receive the level too.
  // With no avatar body the level is only stored, and a later call installs the materials.
  _setup_dirt();
  for (const auto& m : dirt_mats) m->set_param("dirt", dirt);
}

void Player::_setup_dirt() {
  // A filled dirt_mats means the work is done; the surfaces are walked again only after the list
  // has been emptied.
  if (!dirt_mats.empty() || !avatar_body) return;
  const std::shared_ptr<eng::Shader> shader = dirt_shader();
  avatar_body->walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi || !mi->mesh) return;
    for (size_t i = 0; i < mi->mesh->surface_count(); ++i) {
      eng::Material* old =
          mi->material_override ? mi->material_override.get() : mi->mesh->surface_material(i).get();
      auto* sm = dynamic_cast<eng::StandardMaterial*>(old);
      // Surfaces with no material, or with one of another kind, stay as they are.
      if (!sm) continue;
      auto m = std::make_shared<eng::ShaderMaterial>(shader);
      m->set_param("base_col", sm->albedo_color);
      const std::string path = sm->albedo_texture ? sm->albedo_texture->path : "";
      // Picks the shader's colour source: the texture at 1, base_col at 0.
      m->set_param("has_tex", sm->albedo_texture ? 1.0f : 0.0f);
      if (sm->albedo_texture) m->set_param("tex", sm->albedo_texture);
      float y0 = 0.0f, y1 = 0.077f;
      const eng::MeshArrays& a = mi->mesh->surface_arrays(i);
      if (!a.positions.empty()) {
        // Reversed extremes, so the first position sets both ends.
        y0 = std::numeric_limits<float>::max(), y1 = -y0;
        for (const glm::vec3& p : a.positions) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      m->set_param("unit_y0", y0);
      // The floor keeps a flat surface from dividing by zero. With y from 0.01 to 0.09 the height
      // is 0.08, and a vertex at 0.03 gets v_hh 0.25, inside the clump band.
      m->set_param("unit_h", std::max(0.0001f, y1 - y0));
      float share = 1.0f;
      // Height is measured per surface, so the bottom of a head counts as ground; the small share
      // caps its dirt at 0.12.
      if (contains_lower(path, "head")) {
        share = 0.12f;
      } else if (contains_lower(path, "opacity")) {
        share = 0.05f;
        // Turns on the alpha cutout: texels below 0.5 are discarded.
        m->set_param("use_mask", 1.0f);
      }
      m->set_param("surf_dirt", share);
      char line[512];
      std::snprintf(line, sizeof line, "DIRTSURF i=%d tex=%s y0=%.4f h=%.4f surf_dirt=%.2f",
                    static_cast<int>(i), path.c_str(), y0, y1 - y0, share);
      eng::log(line);
      // Comes after the last use of sm, because this slot may be what keeps the old material
      // alive.
      mi->mesh->set_surface_material(i, m);
      // Shares ownership with the mesh, so set_dirt's later set_param calls reach the material in
      // use.
      dirt_mats.push_back(std::move(m));
    }
  });
}

}  // namespace jz
