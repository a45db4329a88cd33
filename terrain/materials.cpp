// The ground shader's materials, the texture loaders, average colours, the biome mask and
// the terrain's materials.
#include "terrain/materials.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "terrain/chunks.h"
#include "terrain/heightfield.h"

namespace jz {

namespace {

constexpr const char* GROUND_SHADER = "terrain/shaders/ground.shader";
// Darkens the averages that avg_cache hands out; fog_mat divides by it again where it needs the
// true mean.
constexpr float AVG_DIM = 0.82f;
constexpr glm::vec3 AVG_NONE{0.28f, 0.38f, 0.18f};
constexpr float NRM_DEPTH_LOADED = 0.2f;
// The ground shader's sand and snow weights are zero while the mask reads at most 0.30 (a
// margin for the mask's bytes), and its side-on reads while the normal's y is at least 0.8.
constexpr float BLEND_ZERO_BELOW = 0.29f;
// Lies just above the shader's 0.8, so a borderline normal counts as needing the side-on reads.
constexpr float SIDE_ZERO_FROM = 0.801f;

// Compiled on the first fog_mat call and shared by every world (the lobby borrows one too).
std::shared_ptr<eng::Shader> ground_shader() {
  static std::shared_ptr<eng::Shader> sh = eng::Shader::from_file(GROUND_SHADER);
  return sh;
}

// Import settings: every texture filtered, mipmapped and repeating, except the ground normal map,
// which is read without mipmaps (its fades keep it from shimmering).
eng::TextureFlags import_flags(const std::string& path) {
  eng::TextureFlags f;
  if (path == "ui/pbr_grass_n.jpg") f.mipmaps = false;
  return f;
}

std::string ui_path(const std::string& name) { return "ui/" + name; }

constexpr glm::vec3 TERRAIN_TINT{0.95f, 0.94f, 0.86f};
constexpr float SAND_GAIN = 1.15f, SNOW_GAIN = 0.80f;  // the ground shader's blend factors

// The standard sRGB decoding, channel by channel, with its straight part near black. A value of
// 0.5 becomes about 0.214.
glm::vec3 srgb_to_linear(glm::vec3 c) {
  glm::vec3 out;
  for (int k = 0; k < 3; ++k)
    out[k] = c[k] <= 0.04045f ? c[k] / 12.92f : std::pow((c[k] + 0.055f) / 1.055f, 2.4f);
  return out;
}

// The edges must differ, or the division fails. With edges 0.30 and 0.70, an x of 0.40 gives t =
// 0.25 and a result of about 0.156.
float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Shared by every ground material; filtered without mipmaps, repeating, so the shader's
// smoothed lookup between four texels is the value noise itself.
std::shared_ptr<eng::Texture> noise_lattice() {
  static std::shared_ptr<eng::Texture> tex =
      eng::Texture::from_image(TerrainMaterials::noise_lattice_image(), eng::TextureFlags{false, true, true});
  return tex;
}

// The large-scale variation over the island, shared by every ground material; filtered
// without mipmaps (its finest octave spans three texels), clamped at the island's edge.
std::shared_ptr<eng::Texture> macro_map() {
  // The first call pays for baking the whole map, over a million texels; later materials only take
  // another reference.
  static std::shared_ptr<eng::Texture> tex =
      eng::Texture::from_image(macro_map_image(), eng::TextureFlags{false, true, false});
  return tex;
}

}  // namespace

// Writes the same bytes that ground_noise reads, row by row along j, so noise worked out on the
// CPU matches the texture.
eng::Image TerrainMaterials::noise_lattice_image() {
  eng::Image img = eng::Image::create(NOISE_TILE, NOISE_TILE, eng::Image::Format::L8);
  for (int j = 0; j < NOISE_TILE; ++j)
    for (int i = 0; i < NOISE_TILE; ++i) img.data()[size_t(j) * NOISE_TILE + i] = lattice_byte(i, j);
  return img;
}

std::shared_ptr<eng::Texture> TerrainMaterials::load_tex(const std::string& path) {
  return eng::load_texture(path, import_flags(path));
}

// Tries the engine's loader first and decodes the file directly if that gives nothing. Returns
// null after logging when both fail, so callers must test the result.
std::shared_ptr<eng::Texture> TerrainMaterials::raw_tex(const std::string& path) {
  if (auto t = load_tex(path)) return t;
  std::optional<eng::Image> img = eng::Image::load(eng::asset_path(path));
  if (!img) {
    eng::log("TEXFAIL ", path);
    return nullptr;
  }
  return eng::Texture::from_image(*img, eng::TextureFlags{true, true, true});
}

glm::vec3 TerrainMaterials::_img_avg(const eng::Image& img) {
  return img.sampled_mean(eng::MEAN_COLOUR_STRIDE).value_or(AVG_NONE);
}

TerrainMaterials::TerrainMaterials(const HeightField& field) : field_(field) {}

// The asset generator writes each texture's mean beside it; without that file the picture
// is decoded for it.
std::optional<glm::vec3> TerrainMaterials::avg_cache(const std::string& name) {
  // A hit returns the mean already dimmed. Failures aren't stored, so a picture that couldn't be
  // read is tried again on the next call.
  if (auto it = avg_cache_.find(name); it != avg_cache_.end()) return it->second;
  const std::string path = eng::asset_path(ui_path(name));
  std::string why;
  std::optional<glm::vec3> mean = eng::load_mean_colour(path, why);
  if (!mean) {
    std::optional<eng::Image> img = eng::Image::load(path);
    if (!img) return std::nullopt;
    eng::log("AVGCOL computed ", name, ": ", why);
    mean = _img_avg(*img);
  }
  // What is stored and returned is the dimmed mean: 0.50 is kept as 0.41.
  glm::vec3 c = *mean * AVG_DIM;
  avg_cache_[name] = c;
  eng::log("AVGCOL ", name, " ", eng::fixed(c.r, 3), " ", eng::fixed(c.g, 3), " ", eng::fixed(c.b, 3));
  return c;
}

std::shared_ptr<eng::ShaderMaterial> TerrainMaterials::fog_mat(const std::string& tex, glm::vec4 tint,
                                                               double rough, double use_tex,
                                                               const std::string& nrm, const std::string& rgh,
                                                               double fb, double fe) {
  // Each call makes a new material around the one shared shader, so parameters set on one don't
  // show on the others.
  auto m = std::make_shared<eng::ShaderMaterial>(ground_shader());
  if (!tex.empty()) {
    if (auto t = load_tex(ui_path(tex))) {
      m->set_param("tex", t);
      if (auto avg = avg_cache(tex)) {
        m->set_param("avg_col", *avg);
        // Takes the dimming out before converting: 0.41 / 0.82 = 0.50, about 0.214 in linear
        // light.
        m->set_param("tex_mean", srgb_to_linear(*avg / AVG_DIM));
      }
    }
  }
  if (!nrm.empty()) {
    // The switch and the depth are set only once the picture has loaded, so a missing normal map
    // is never switched on here.
    if (auto t = raw_tex(ui_path(nrm))) {
      m->set_param("nrm", t);
      m->set_param("use_nrm", 1.0f);
      m->set_param("nrm_depth", NRM_DEPTH_LOADED);
    }
  }
  if (!rgh.empty()) {
    if (auto t = raw_tex(ui_path(rgh))) {
      m->set_param("rgh", t);
      m->set_param("use_rgh", 1.0f);
    }
  }
  m->set_param("noise_lat", noise_lattice());
  m->set_param("macro_map", macro_map());
  m->set_param("tint", tint);
  m->set_param("rough", float(rough));
  m->set_param("use_tex", float(use_tex));
  m->set_param("fog_col", FOG_COL);
  // A negative distance selects the common default; zero counts as a real distance.
  m->set_param("fog_begin", float(fb >= 0.0 ? fb : FOG_BEGIN));
  m->set_param("fog_end", float(fe >= 0.0 ? fe : FOG_END));
  track_fog(m);
  return m;
}

// The list holds weak pointers, so tracking keeps no material alive. Expired entries are swept
// only when the vector is full and has at least 64 entries, just before it would have to grow,
// which spreads the cost of the scan over many additions.
void TerrainMaterials::track_fog(const std::shared_ptr<eng::ShaderMaterial>& m) {
  // Rocks bring a material each, so the list is pruned as chunks come and go.
  if (all_mats_.size() >= 64 && all_mats_.size() == all_mats_.capacity())
    std::erase_if(all_mats_, [](const std::weak_ptr<eng::ShaderMaterial>& w) { return w.expired(); });
  // A newcomer needs the current reach here, because set_fog_reach does nothing while the value
  // stays the same.
  m->set_param("fog_reach", fog_reach_);
  all_mats_.push_back(m);
}

void TerrainMaterials::set_fog_reach(float reach) {
  // Makes repeated calls with an unchanged reach cheap, as the walk over all the materials is
  // skipped.
  if (reach == fog_reach_) return;
  fog_reach_ = reach;
  for (const auto& weak : all_mats_)
    if (auto m = weak.lock()) m->set_param("fog_reach", reach);
}

double fog_reach(double eye_above_ground) {
  // The factor is 1 up to a height of FOG_REACH_FROM, then gains 1 for every FOG_REACH_PER metres,
  // up to FOG_REACH_MAX.
  return std::clamp(1.0 + (eye_above_ground - FOG_REACH_FROM) / FOG_REACH_PER, 1.0, FOG_REACH_MAX);
}

// Red marks sand and green marks snow, each fully on or off; the soft borders come from filtering
// at lookup. The heights include the pads, so these must be in place before the mask is made.
eng::Image TerrainMaterials::biome_mask_image(const HeightField& field) {
  eng::Image img = eng::Image::create(BMASK_RES, BMASK_RES, eng::Image::Format::RGB8);
  uint8_t* px = img.data();
  const double texel = BMASK_SIZE / BMASK_RES;
  for (int j = 0; j < BMASK_RES; ++j) {
    double z = BMASK_ORIGIN + (j + 0.5) * texel;
    for (int i = 0; i < BMASK_RES; ++i) {
      double x = BMASK_ORIGIN + (i + 0.5) * texel;
      int b = field.biome_at(x, z);
      // Low ground counts as sand in every biome. A low snow texel therefore sets both channels,
      // and ground_albedo then lets snow cover the sand.
      bool sand = b == B_DESERT || field.height_at(x, z) < SAND_BELOW_H;
      uint8_t* p = px + (size_t(j) * BMASK_RES + i) * 3;
      p[0] = sand ? 255 : 0;
      p[1] = b == B_SNOW ? 255 : 0;
      p[2] = 0;
    }
  }
  return img;
}

glm::vec2 TerrainMaterials::blend_weights(double x, double z) const {
  // Before the mask exists both weights are zero, which means plain grass.
  if (bmask_.empty()) return glm::vec2(0.0f);
  // Linear filtering with clamped edges, texel centres at half steps.
  double u = (x - BMASK_ORIGIN) / BMASK_SIZE * BMASK_RES - 0.5;
  double v = (z - BMASK_ORIGIN) / BMASK_SIZE * BMASK_RES - 0.5;
  // Floor, not a plain cast: left of the first texel centre u is negative and must give -1, which
  // the clamp below turns into the edge texel.
  int i0 = int(std::floor(u)), j0 = int(std::floor(v));
  float fx = float(u - i0), fz = float(v - j0);
  auto at = [&](int i, int j) {
    i = std::clamp(i, 0, BMASK_RES - 1);
    j = std::clamp(j, 0, BMASK_RES - 1);
    return bmask_[size_t(j) * BMASK_RES + i];
  };
  glm::vec2 s = glm::mix(glm::mix(at(i0, j0), at(i0 + 1, j0), fx),
                         glm::mix(at(i0, j0 + 1), at(i0 + 1, j0 + 1), fx), fz);
  // Between a bare and a sand texel, a quarter of the way reads 0.25 and gives no sand, halfway
  // gives 0.5, and three quarters gives full sand.
  return {smoothstep(0.30f, 0.70f, s.x), smoothstep(0.30f, 0.70f, s.y)};
}

bool TerrainMaterials::biome_free(double x0, double z0, double x1, double z1) const {
  // Without a mask nothing can be ruled out, so the caller keeps the blending on.
  if (bmask_.empty()) return false;
  auto texel = [](double w) { return (w - BMASK_ORIGIN) / BMASK_SIZE * BMASK_RES - 0.5; };
  // The range takes in every texel that filtering can touch: texel coordinates 10.2 to 12.7 read
  // texels 10 to 13. A filtered value never exceeds its largest texel, so if all of them pass, no
  // point in the rectangle blends.
  const int i0 = std::clamp(int(std::floor(texel(x0))), 0, BMASK_RES - 1);
  const int i1 = std::clamp(int(std::floor(texel(x1))) + 1, 0, BMASK_RES - 1);
  const int j0 = std::clamp(int(std::floor(texel(z0))), 0, BMASK_RES - 1);
  const int j1 = std::clamp(int(std::floor(texel(z1))) + 1, 0, BMASK_RES - 1);
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      const glm::vec2 m = bmask_[size_t(j) * BMASK_RES + i];
      if (std::max(m.x, m.y) > BLEND_ZERO_BELOW) return false;
    }
  return true;
}

// Picks a material with the blending or the side-on reads switched off where this mesh can't need
// them. The origin shifts the mesh's local bounds into world coordinates, in which the mask is
// addressed.
std::shared_ptr<eng::ShaderMaterial> TerrainMaterials::ground_material(const eng::MeshArrays& mesh,
                                                                       glm::vec3 origin, GroundOrder order) {
  // An empty mesh has no bounds to test and gets the full material; before make_materials the
  // result is null.
  if (mesh.positions.empty() || !mat_terrain) return mat_terrain;
  glm::vec3 lo = mesh.positions.front(), hi = lo;
  for (const glm::vec3& p : mesh.positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  lo += origin;
  hi += origin;
  const bool biome = !biome_free(lo.x, lo.z, hi.x, hi.z);
  // Normals that all lean up at least this far keep every interpolated normal there too.
  const bool side = std::any_of(mesh.normals.begin(), mesh.normals.end(),
                                [](const glm::vec3& n) { return n.y < SIDE_ZERO_FROM * glm::length(n); });
  const bool near = order == GroundOrder::near_field;
  // The full material already serves this case. The near field can't borrow it, because its
  // siblings carry their own render priority.
  if (biome && side && !near) return mat_terrain;
  // The slot depends only on near field or not, so all other orders share one, with the priority
  // of the request that created it.
  std::shared_ptr<eng::ShaderMaterial>& m = ground_siblings_[near][biome][side];
  if (!m) {
    m = std::make_shared<eng::ShaderMaterial>(ground_shader());
    // Copies the values set at this moment. A parameter changed on mat_terrain later doesn't reach
    // siblings that already exist, apart from the fog reach, which track_fog and set_fog_reach
    // keep up to date.
    const auto& uniforms = mat_terrain->shader()->uniforms();
    for (size_t i = 0; i < uniforms.size(); ++i)
      if (mat_terrain->values()[i]) m->set_param(uniforms[i].name, *mat_terrain->values()[i]);
    // These two must follow the copy, which would otherwise overwrite them with mat_terrain's own
    // values.
    m->set_param("biome_blend", biome ? 1.0f : 0.0f);
    m->set_param("side_tex", side ? 1.0f : 0.0f);
    m->render_priority = int(order);
    track_fog(m);
  }
  return m;
}

// Sand is mixed over grass, then snow over both, so a snow weight of 1 hides the rest. The vertex
// colour affects only the grass share.
glm::vec3 TerrainMaterials::ground_albedo(double x, double z, glm::vec3 vcol) const {
  glm::vec2 w = blend_weights(x, z);
  return glm::mix(glm::mix(grass_albedo(vcol), sand_albedo(), w.x), snow_albedo(), w.y);
}

// Uses the average found by make_materials, which must have run before. The far field colours its
// vertices through this, to match the ground up close.
glm::vec3 TerrainMaterials::grass_albedo(glm::vec3 vcol) const {
  return vcol * srgb_to_linear(TERRAIN_TINT) * grass_avg_;
}

glm::vec3 TerrainMaterials::sand_albedo() const {
  return SAND_GAIN * sand_avg_ * srgb_to_linear(TERRAIN_TINT);
}

glm::vec3 TerrainMaterials::snow_albedo() const {
  return SNOW_GAIN * snow_avg_ * srgb_to_linear(TERRAIN_TINT);
}

// Has no texture of its own: sand and snow enter as flat average colours, placed by the mask. Call
// it after make_materials, which supplies both the averages and the mask.
std::shared_ptr<eng::ShaderMaterial> TerrainMaterials::far_mat(float shade_base) {
  auto m = fog_mat("", {1, 1, 1, 1}, 1.0, 0.0);
  m->set_param("far_mask", 1.0f);
  m->set_param("far_shade_base", shade_base);
  m->set_param("sand_alb", sand_albedo());
  m->set_param("snow_alb", snow_albedo());
  if (bmask_tex_) m->set_param("bmask", bmask_tex_);
  return m;
}

// Needs mat_terrain, since the mask and the sand and snow textures are bound to it.
void TerrainMaterials::_make_biome_mask() {
  eng::Image img = biome_mask_image(field_);
  bmask_.resize(size_t(BMASK_RES) * BMASK_RES);
  // Keeps the texture's bytes on the CPU as 0..1 values, so blend_weights and biome_free judge by
  // the same mask that is drawn.
  for (size_t k = 0; k < bmask_.size(); ++k)
    bmask_[k] = glm::vec2(img.data()[3 * k], img.data()[3 * k + 1]) / 255.0f;
  // Filtered without mipmaps and clamped, the lookup that blend_weights repeats by hand.
  bmask_tex_ = eng::Texture::from_image(img, eng::TextureFlags{false, true, false});
  mat_terrain->set_param("bmask", bmask_tex_);
  if (auto t = load_tex("ui/pbr_sand_c.jpg")) mat_terrain->set_param("tex_sand", t);
  if (auto t = load_tex("ui/pbr_snow_c.jpg")) mat_terrain->set_param("tex_snow", t);
  mat_terrain->set_param("biome_blend", 1.0f);
  eng::log("BIOMEMASK built ", BMASK_RES, "x", BMASK_RES, " over ", int(BMASK_SIZE), " m");
}

// The order matters: mat_terrain comes first because the mask is bound to it, and the averages
// must be ready before any albedo or far material is asked for.
void TerrainMaterials::make_materials() {
  mat_terrain = fog_mat("pbr_grass_iso.png", glm::vec4(TERRAIN_TINT, 1.0f), 1.0, 1.0, "pbr_grass_n.jpg");
  mat_terrain->render_priority = int(GroundOrder::chunks);
  // Replaces the 0.2 that fog_mat set on loading the normal map, so this must come after that
  // call.
  mat_terrain->set_param("nrm_depth", 0.05f);
  mat_terrain->set_param("uv_world", 1.0f);
  mat_terrain->set_param("uv_scale", 0.3333f);
  mat_terrain->set_param("uv_rot", 0.0f);
  _make_biome_mask();
  // The shader reads the textures as colour data, so their averages count in linear light.
  auto linear_avg = [this](const char* name) {
    // A picture without an average counts as white, which stays 1 in linear light and leaves the
    // tint unchanged.
    return srgb_to_linear(avg_cache(name).value_or(glm::vec3(1.0f)));
  };
  grass_avg_ = linear_avg("pbr_grass_iso.png");
  sand_avg_ = linear_avg("pbr_sand_c.jpg");
  snow_avg_ = linear_avg("pbr_snow_c.jpg");

  mat_sand = fog_mat("pbr_sand_c.jpg", {1, 1, 1, 1}, 0.95, 1.0, "", "pbr_sand_r.jpg");
  mat_sand->set_param("uv_world", 1.0f);
  mat_sand->set_param("uv_scale", 0.5f);
  mat_sand->set_param("uv_rot", 1.0f);

  mat_snow =
      fog_mat("pbr_snow_c.jpg", {0.72f, 0.75f, 0.8f, 1.0f}, 0.95, 1.0, "pbr_snow_n.jpg", "pbr_snow_r.jpg");
  mat_snow->set_param("nrm_depth", 0.55f);
  mat_snow->set_param("uv_world", 1.0f);
  mat_snow->set_param("uv_scale", 0.25f);
  mat_snow->set_param("uv_rot", 1.0f);

  mat_drift2 = fog_mat("", {0.74f, 0.79f, 0.9f, 1.0f}, 0.95, 0.0);
}

}  // namespace jz
