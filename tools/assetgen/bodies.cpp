// Avatar bodies: a skinned person on the Bip01 rig, built from lofted rings (trunk, limbs,
// hands and fingers, feet, head) with smooth two-bone weights across every joint, dressed
// by painted head and body pictures (JPEG) and a hair surface with an opacity picture
// (PNG with alpha). Also the replacement pictures of assets/cast/tex/.

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_precision.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/assetgen/body_looks.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/gltf_out.h"
#include "tools/assetgen/makers.h"
#include "tools/assetgen/rig.h"
#include "tools/assetgen/tile_noise.h"

namespace jz::assetgen {

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float PI = 3.14159265f;
// Side in pixels of the head and body pictures; the hair picture sets its own smaller size. Brush
// sizes in paint_head are plain pixel numbers, so changing this moves the face features without
// scaling them.
constexpr int TEX = 512;

// Where each part lies in the body picture: (u0, v0, u1, v1).
const vec4 UV_TORSO(0.0f, 0.0f, 0.5f, 0.5f);
const vec4 UV_ARM_L(0.5f, 0.0f, 0.75f, 0.5f);
const vec4 UV_ARM_R(0.75f, 0.0f, 1.0f, 0.5f);
const vec4 UV_LEG_L(0.0f, 0.5f, 0.25f, 1.0f);
const vec4 UV_LEG_R(0.25f, 0.5f, 0.5f, 1.0f);
const vec4 UV_FOOT(0.5f, 0.5f, 0.75f, 0.75f);
// paint_body has no branch for the hand and neck regions, so both keep the plain skin colour it
// starts each pixel with.
const vec4 UV_HAND(0.75f, 0.5f, 1.0f, 0.75f);
const vec4 UV_NECK(0.5f, 0.75f, 0.75f, 1.0f);
// The waist and sleeve ends, as fractions along the torso and arm regions.
constexpr float WAIST_V = 0.68f;
// Fractions count rings, not distance. The arm has 8 rings, so 0.34 lies between ring 2 (0.286)
// and ring 3 (0.429), about 0.19 past the shoulder and above the elbow at 0.29.
constexpr float SHORT_SLEEVE_V = 0.34f;

// Joint numbers are indices into Rig::bones. Equal j0 and j1 mean a single bone, whatever w1
// holds.
struct Influence {
  int j0 = 0, j1 = 0;
  float w1 = 0;  // weight of j1; j0 takes the rest
};

// loft winds its side faces outward when successive rings advance along a x b; listing the rings
// the other way, or swapping a and b, turns the surface inside out.
struct Ring {
  vec3 c, a, b;  // centre and the two unit axes of the ring plane (a x b along the part)
  float ra, rb;
  float v;  // 0..1 along the part's picture region
  Influence w;
};

// One vertex pool for the whole person. The five arrays run in parallel and vertex() grows them
// together, so one index addresses the same vertex in each; the parts differ only in which index
// list they fill.
struct MeshData {
  std::vector<vec3> pos, nrm;
  std::vector<vec2> uv;
  std::vector<glm::u16vec4> joints;
  std::vector<vec4> weights;

  // Returns the index of the new vertex. The normal may have any length but zero. A weight at or
  // beyond either end collapses to one bone, so the weights add up to 1 and slots 2 and 3 stay
  // free; shoulder_weights relies on slot 2 being empty.
  uint32_t vertex(vec3 p, vec3 n, vec2 t, Influence w) {
    pos.push_back(p);
    nrm.push_back(glm::normalize(n));
    uv.push_back(t);
    if (w.j0 == w.j1 || w.w1 <= 0) {
      joints.push_back({static_cast<uint16_t>(w.j0), 0, 0, 0});
      weights.push_back({1, 0, 0, 0});
    } else if (w.w1 >= 1) {
      joints.push_back({static_cast<uint16_t>(w.j1), 0, 0, 0});
      weights.push_back({1, 0, 0, 0});
    } else {
      joints.push_back({static_cast<uint16_t>(w.j0), static_cast<uint16_t>(w.j1), 0, 0});
      weights.push_back({1 - w.w1, w.w1, 0, 0});
    }
    return static_cast<uint32_t>(pos.size()) - 1;
  }
};

// Rings joined into a tube, each end closed by a fan; texture u runs round, v along.
void loft(MeshData& m, std::vector<uint32_t>& idx, const std::vector<Ring>& rings, int segs, vec4 rect,
          bool caps = true) {
  // Other parts may already be in the pool, so the indices below count from here. With caps on,
  // the ring list must not be empty.
  size_t first = m.pos.size();
  for (const Ring& r : rings)
    for (int k = 0; k <= segs; ++k) {
      // k runs up to segs inclusive: the last vertex repeats the first position with u at the far
      // edge of the region. Without the duplicate, the last strip would squeeze the whole picture
      // backwards into one segment.
      float t = 2 * PI * k / segs;
      vec3 p = r.c + r.a * (std::cos(t) * r.ra) + r.b * (std::sin(t) * r.rb);
      // Dividing by the radii gives the true ellipse normal, not the direction from the centre.
      // With ra 0.1 and rb 0.2 at 45 degrees the parts are 7.07 and 3.54, so the normal leans
      // toward the short axis. The floor avoids dividing by zero.
      vec3 n = r.a * (std::cos(t) / std::max(r.ra, 1e-4f)) + r.b * (std::sin(t) / std::max(r.rb, 1e-4f));
      vec2 uv(rect.x + (rect.z - rect.x) * k / segs, rect.y + (rect.w - rect.y) * r.v);
      m.vertex(p, n, uv, r.w);
    }
  // The stride is segs + 1 because of the repeated seam vertex.
  auto at = [&](size_t r, int k) { return static_cast<uint32_t>(first + r * (segs + 1) + k); };
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int k = 0; k < segs; ++k)
      idx.insert(idx.end(),
                 {at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r, k), at(r + 1, k + 1), at(r + 1, k)});
  // Open ends suit tubes whose ends are buried in another part, such as the neck or the top of a
  // leg.
  if (!caps) return;
  for (int end = 0; end < 2; ++end) {
    const Ring& r = end ? rings.back() : rings.front();
    // The first cap faces back along the tube and the last one forward, which is also why the two
    // fans below use opposite winding.
    vec3 axis = glm::normalize(glm::cross(r.a, r.b)) * (end ? 1.0f : -1.0f);
    vec2 uv(rect.x + (rect.z - rect.x) * 0.5f, rect.y + (rect.w - rect.y) * r.v);
    // The centre gets the flat axis normal while the rim reuses the tube's own vertices, so the
    // cap shades as a rounded end rather than a sharp disc.
    uint32_t centre = m.vertex(r.c, axis, uv, r.w);
    size_t ring = end ? rings.size() - 1 : 0;
    for (int k = 0; k < segs; ++k) {
      if (end)
        idx.insert(idx.end(), {at(ring, k), at(ring, k + 1), centre});
      else
        idx.insert(idx.end(), {at(ring, k + 1), at(ring, k), centre});
    }
  }
}

// Collects the geometry of one person. Sizes in the methods are for a height of 1.8 and are
// multiplied by s. Each part appends to m and to one of the three index lists, one list per
// material. make_body fills the members by position, so their order matters, and look must outlive
// this object.
struct Body {
  const BodyLook& look;
  Rig rig;
  float s;
  MeshData m;
  std::vector<uint32_t> head_idx, body_idx, hair_idx;

  int bone(const std::string& n) const { return rig.find(n); }
  Influence on(const std::string& a) const { return {bone(a), bone(a), 0}; }
  // w is the share of b; a keeps the rest.
  Influence mix(const std::string& a, const std::string& b, float w) const { return {bone(a), bone(b), w}; }

  void trunk() {
    const vec3 A(0, 0, -1), B(-1, 0, 0);  // seam at the back
    struct Row {
      float y, rx, rz;
      const char* j0;
      const char* j1;
      float w;
    };
    // Rows run from the crotch up to the collar. Ring axis a points backward, so rz becomes the
    // first radius and rx, the half width, the second.
    const Row rows[] = {
        {0.84f, 0.13f, 0.095f, "Bip01 Pelvis", "Bip01 Pelvis", 0},
        {0.92f, 0.16f, 0.11f, "Bip01 Pelvis", "Bip01 Pelvis", 0},
        {1.0f, 0.15f, 0.105f, "Bip01 Pelvis", "Bip01 Spine", 0.5f},
        {1.08f, 0.135f, 0.1f, "Bip01 Spine", "Bip01 Spine", 0},
        {1.18f, 0.145f, 0.105f, "Bip01 Spine", "Bip01 Spine1", 0.5f},
        {1.28f, 0.16f, 0.115f, "Bip01 Spine1", "Bip01 Spine1", 0},
        {1.37f, 0.175f, 0.115f, "Bip01 Spine1", "Bip01 Spine1", 0},
        {1.44f, 0.165f, 0.095f, "Bip01 Spine1", "Bip01 Neck", 0.3f},
        {1.49f, 0.075f, 0.065f, "Bip01 Neck", "Bip01 Neck", 0},
    };
    std::vector<Ring> rings;
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& r = rows[i];
      // Shoulder width acts on the rows at 1.37 and above, hip width on those up to 1.0; the waist
      // rows between follow girth alone.
      float wide = r.y > 1.3f ? look.shoulders : (r.y < 1.02f ? look.hips : 1.0f);
      // The rings climb while the picture runs from collar (0) to crotch (1), hence the flip.
      // WAIST_V 0.68 falls between row 2 (0.75) and row 3 (0.625), so the belt sits near height
      // 1.045.
      float v = 1.0f - static_cast<float>(i) / (std::size(rows) - 1);
      rings.push_back({vec3(0, r.y * s, 0.005f * s), A, B, r.rz * s * look.girth,
                       r.rx * s * look.girth * wide, v, mix(r.j0, r.j1, r.w)});
    }
    // shoulder_weights works from this index to the end of the pool, so it has to run after the
    // trunk is lofted and before the neck is added.
    const size_t first = m.pos.size();
    loft(m, body_idx, rings, 20, UV_TORSO);
    shoulder_weights(first);
    // Neck up into the head.
    std::vector<Ring> neck;
    // Three rings at 1.46, 1.54 and 1.62. The lowest starts below the trunk's top at 1.49 and the
    // highest ends above the bottom of the head near 1.58, so both open ends are hidden.
    for (int i = 0; i < 3; ++i) {
      float y = (1.46f + 0.08f * i) * s;
      neck.push_back({vec3(0, y, 0), A, B, 0.052f * s * look.girth, 0.055f * s * look.girth, i / 2.0f,
                      mix("Bip01 Neck", "Bip01 Head", i / 2.0f)});
    }
    loft(m, body_idx, neck, 12, UV_NECK, false);
  }

  // The outer shoulder of the trunk follows its upper arm in part, so a lowered arm rounds
  // the shoulder instead of leaving the shirt's corner standing up as a peak.
  void shoulder_weights(size_t first) {
    // The pull grows smoothly from inner to outer and with height, up to 0.55. With s, girth and
    // shoulders at 1, the point at x 0.175 on the ring at 1.37 has across 1 and up 0.7, giving w =
    // 0.385.
    const float inner = 0.09f * s, outer = 0.175f * s * look.girth * look.shoulders;
    for (size_t v = first; v < m.pos.size(); ++v) {
      const vec3 p = m.pos[v];
      // Of the trunk's rings only those at 1.37 and 1.44 lie in this band; the collar at 1.49 and
      // the chest below stay with the spine and neck.
      if (p.y < 1.3f * s || p.y > 1.47f * s || std::fabs(p.x) < inner) continue;
      const float across = std::clamp((std::fabs(p.x) - inner) / std::max(1e-4f, outer - inner), 0.0f, 1.0f);
      const float up = std::clamp((p.y - 1.3f * s) / (0.1f * s), 0.0f, 1.0f);
      const float w = 0.55f * across * across * (3 - 2 * across) * up;
      if (w <= 0.0f) continue;
      // Scale the existing weights before slot 2 is written, so the sum stays 1. For w = 0.3,
      // {0.7, 0.3, 0, 0} becomes {0.49, 0.21, 0.3, 0}. A second pass over the same vertices would
      // overwrite slot 2 and break the sum.
      m.weights[v] *= 1.0f - w;
      m.joints[v][2] = static_cast<uint16_t>(bone(p.x > 0 ? "Bip01 L UpperArm" : "Bip01 R UpperArm"));
      m.weights[v][2] = w;
    }
  }

  // The skull is an ellipsoid built from chin to crown. Its rings start at the back, which puts
  // the face at u 0.5, as paint_head expects.
  void head() {
    vec3 c(0, 1.69f * s, 0.012f * s);
    vec3 rad = vec3(0.088f, 0.113f, 0.1f) * s;
    std::vector<Ring> rings;
    constexpr int ROWS = 14;
    for (int i = 0; i <= ROWS; ++i) {
      float lat = -PI / 2 + PI * i / ROWS;
      // The floor keeps the rings at the two poles from shrinking to a point, where the radii
      // would be zero.
      float cl = std::max(std::cos(lat), 0.02f);
      // The jaw narrows below the mouth.
      float jaw = lat < -0.3f ? 0.82f + 0.18f * (1 + (lat + 0.3f) / 1.27f) : 1.0f;
      // Only the sideways radius takes the jaw factor, which falls from 1 at latitude -0.3 to
      // about 0.82 at the chin. v is flipped because the rings climb while the picture starts at
      // the crown.
      rings.push_back({c + vec3(0, std::sin(lat) * rad.y, 0), vec3(0, 0, -1), vec3(-1, 0, 0), rad.z * cl,
                       rad.x * cl * jaw, 1.0f - static_cast<float>(i) / ROWS, on("Bip01 Head")});
    }
    loft(m, head_idx, rings, 24, vec4(0, 0, 1, 1), false);
    // Nose and ears share the skin of the face picture.
    std::vector<Ring> nose;
    for (int i = 0; i < 3; ++i) {
      float t = i / 2.0f;
      nose.push_back({c + vec3(0, -0.012f * s - 0.012f * s * t, (0.095f + 0.022f * t) * s), vec3(0, 1, 0),
                      vec3(1, 0, 0), (0.018f - 0.01f * t) * s, (0.014f - 0.006f * t) * s, 0.55f,
                      on("Bip01 Head")});
    }
    loft(m, head_idx, nose, 8, vec4(0.48f, 0, 0.52f, 1));
    for (float sx : {1.0f, -1.0f}) {
      std::vector<Ring> ear;
      for (int i = 0; i < 3; ++i) {
        float t = i / 2.0f;
        ear.push_back({c + vec3(sx * (0.082f + 0.012f * t) * s, 0, -0.005f * s), vec3(0, 1, 0),
                       vec3(0, 0, sx), (0.03f - 0.012f * t * t) * s, (0.018f - 0.008f * t * t) * s, 0.5f,
                       on("Bip01 Head")});
      }
      // Each ear samples a narrow strip of the picture at its own side, u near 0.75 for +x and
      // 0.25 for -x. At v 0.5 this is just below the painted hairline, which is 0.4675 at u 0.75,
      // so the ears come out skin coloured.
      loft(m, head_idx, ear, 8, vec4(sx > 0 ? 0.74f : 0.24f, 0, sx > 0 ? 0.76f : 0.26f, 1));
    }
  }

  // A shell 7 percent larger than the skull, running from a lower edge that varies round the head
  // up to the crown. It shares the vertex pool but has its own index list, since it needs the
  // masked material.
  void hair() {
    vec3 c(0, 1.69f * s, 0.012f * s);
    vec3 rad = vec3(0.088f, 0.113f, 0.1f) * s * 1.07f;
    bool longh = look.hair == Hair::Long;
    constexpr int COLS = 28, ROWS = 12;
    size_t first = m.pos.size();
    for (int j = 0; j <= ROWS; ++j)
      for (int i = 0; i <= COLS; ++i) {
        float lon = 2 * PI * i / COLS;              // 0 at the back
        float front = 0.5f - 0.5f * std::cos(lon);  // 1 at the face
        // Latitude of the lower edge, lowest at the back and highest over the face. The higher
        // power keeps long hair low further round: at the side, where front is 0.5, long hair
        // reaches -1.21 and short hair -0.21.
        float low = longh ? glm::mix(-1.45f, 0.5f, std::pow(front, 3.0f))
                          : glm::mix(-0.45f, 0.5f, std::pow(front, 2.0f));
        if (look.hair == Hair::Thin) low = glm::mix(-0.25f, 0.75f, front);
        float t = static_cast<float>(j) / ROWS;
        float lat = glm::mix(low, PI / 2, t);
        vec3 dir(-std::sin(lon), 0, -std::cos(lon));
        vec3 p, n;
        // Below latitude -0.5 the point stays on that ring of the ellipsoid, and the block further
        // down moves it instead. At -1.45 it drops 0.114 and moves out 0.014, times s. Following
        // the ellipsoid would curl the hair in under the chin.
        float la = std::max(lat, -0.5f);
        p = c + vec3(dir.x * rad.x * std::cos(la), std::sin(la) * rad.y, dir.z * rad.z * std::cos(la));
        n = glm::normalize(
            vec3(dir.x * std::cos(la) / rad.x, std::sin(la) / rad.y, dir.z * std::cos(la) / rad.z));
        if (lat < -0.5f) {  // long hair falls straight below the head's widest part
          p.y -= (-0.5f - lat) * 0.12f * s;
          p += dir * ((-0.5f - lat) * 0.015f * s);
        }
        // Long hair hands over gradually to the neck bone so its ends do not swing rigidly with
        // the head. At latitude -1.45 the formula gives 0.68, capped at 0.6. Short and thin hair
        // stay above -0.6 and follow the head alone.
        Influence w = lat < -0.6f ? mix("Bip01 Head", "Bip01 Neck", std::min(0.6f, (-0.6f - lat) * 0.8f))
                                  : on("Bip01 Head");
        // v is flipped so that 1 lies at the lower edge, where paint_hair makes the strands
        // ragged.
        m.vertex(p, n, vec2(static_cast<float>(i) / COLS, 1 - t), w);
      }
    for (int j = 0; j < ROWS; ++j)
      for (int i = 0; i < COLS; ++i) {
        auto at = [&](int jj, int ii) { return static_cast<uint32_t>(first + jj * (COLS + 1) + ii); };
        hair_idx.insert(hair_idx.end(),
                        {at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j, i), at(j + 1, i + 1), at(j + 1, i)});
      }
  }

  // Builds a straight horizontal arm at height 1.45: the rest pose that the skin weights bend
  // from. sx is 1 for the left side and -1 for the right; b flips with it, so both arms keep
  // outward faces.
  void arm(float sx) {
    const std::string pre = sx > 0 ? "Bip01 L " : "Bip01 R ";
    vec3 a(0, -1, 0), b(0, 0, -sx);  // a x b points outward along the arm
    float sh = 0.19f * s * look.shoulders, g = look.girth;
    struct Row {
      float x, r;
      const char* j0;
      const char* j1;
      float w;
    };
    // x is already scaled through sh and s, while r is not, so only r is multiplied by s below.
    // Three close rings at 0.26, 0.29 and 0.32 pass the weight from upper arm to forearm, which
    // spreads the elbow bend instead of creasing it.
    const Row rows[] = {
        {sh - 0.06f * s, 0.062f, "Clavicle", "UpperArm", 0.6f},
        {sh, 0.058f, "UpperArm", "UpperArm", 0},
        {sh + 0.14f * s, 0.05f, "UpperArm", "UpperArm", 0},
        {sh + 0.26f * s, 0.043f, "UpperArm", "Forearm", 0.2f},
        {sh + 0.29f * s, 0.042f, "UpperArm", "Forearm", 0.5f},
        {sh + 0.32f * s, 0.043f, "UpperArm", "Forearm", 0.85f},
        {sh + 0.42f * s, 0.04f, "Forearm", "Forearm", 0},
        {sh + 0.53f * s, 0.031f, "Forearm", "Hand", 0.3f},
    };
    std::vector<Ring> rings;
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& r = rows[i];
      float rad = r.r * s * g;
      rings.push_back({vec3(sx * r.x, 1.45f * s, 0), a, b, rad, rad,
                       static_cast<float>(i) / (std::size(rows) - 1), mix(pre + r.j0, pre + r.j1, r.w)});
    }
    loft(m, body_idx, rings, 12, sx > 0 ? UV_ARM_L : UV_ARM_R, false);

    // Palm: a flat tube from the wrist to the knuckles.
    float wrist = sh + 0.55f * s;
    // The first palm ring lies at sh + 0.53, exactly where the sleeve tube ends, so the palm's cap
    // fills the arm's open end.
    std::vector<Ring> palm;
    for (int i = 0; i < 3; ++i) {
      float x = wrist - 0.02f * s + 0.055f * s * i;
      palm.push_back({vec3(sx * x, 1.45f * s, 0.0f), a, b, 0.016f * s, (0.036f + 0.005f * i) * s, 0.5f,
                      on(pre + "Hand")});
    }
    loft(m, body_idx, palm, 10, UV_HAND);
    // Fingers follow their three bones.
    for (int f = 0; f < 5; ++f) {
      std::string base = pre + "Finger" + std::to_string(f);
      int j0 = bone(base), j1 = bone(base + "1"), j2 = bone(base + "2");
      // Finger positions come from the rig's bone heads rather than from constants here, so the
      // joints of the mesh stay on the bones when the rig changes. The first two heads must differ
      // or dir has no direction.
      vec3 p0 = rig.bones[j0].head, p1 = rig.bones[j1].head, p2 = rig.bones[j2].head;
      vec3 dir = glm::normalize(p1 - p0);
      vec3 tip = p2 + dir * glm::length(p2 - p1) * 0.9f;
      vec3 fa(0, -1, 0), fb = glm::normalize(glm::cross(dir, fa)) * -1.0f;
      // Keeps fa x fb pointing along the finger, as loft needs. For a finger along +x, fb starts
      // as (0, 0, 1) and is flipped to (0, 0, -1). A vertical finger would leave fb undefined.
      if (glm::dot(glm::cross(fa, fb), dir) < 0) fb = -fb;
      float r = (f == 0 ? 0.011f : 0.0085f) * s;
      const vec3 pts[5] = {p0 - dir * 0.01f * s, p1, p2, glm::mix(p2, tip, 0.6f), tip};
      // The root ring follows the hand alone, so it stays in the palm when the finger curls; the
      // two knuckle rings split evenly between the bones they join.
      const Influence ws[5] = {
          on(pre + "Hand"), {j0, j1, 0.5f}, {j1, j2, 0.5f}, on(base + "2"), on(base + "2")};
      const float rr[5] = {1.0f, 0.95f, 0.88f, 0.8f, 0.45f};
      std::vector<Ring> rings_f;
      for (int k = 0; k < 5; ++k)
        rings_f.push_back({pts[k], fa, fb, r * rr[k], r * rr[k] * 1.1f, 0.5f, ws[k]});
      loft(m, body_idx, rings_f, 6, UV_HAND);
    }
  }

  void leg(float sx) {
    const std::string pre = sx > 0 ? "Bip01 L " : "Bip01 R ";
    vec3 a(0, 0, -1), b(1, 0, 0);  // a x b points down
    float hx = sx * 0.095f * s * look.hips, g = look.girth;
    struct Row {
      float y, r;
      const char* j0;
      const char* j1;
      float w;
    };
    float hip_y = 0.95f;
    // Unlike the arm's table, heights here are unscaled and take s below. The knee is spread over
    // the rings at 0.55, 0.5 and 0.45 in the same way as the elbow.
    const Row rows[] = {
        {hip_y, 0.09f, "Pelvis", "Thigh", 0.4f}, {0.82f, 0.082f, "Pelvis", "Thigh", 0.9f},
        {0.7f, 0.07f, "Thigh", "Thigh", 0},      {0.55f, 0.054f, "Thigh", "Calf", 0.2f},
        {0.5f, 0.052f, "Thigh", "Calf", 0.5f},   {0.45f, 0.054f, "Thigh", "Calf", 0.85f},
        {0.36f, 0.057f, "Calf", "Calf", 0},      {0.2f, 0.04f, "Calf", "Calf", 0},
        {0.1f, 0.034f, "Calf", "Foot", 0.4f},
    };
    std::vector<Ring> rings;
    for (size_t i = 0; i < std::size(rows); ++i) {
      const Row& r = rows[i];
      // The pelvis is the one bone in this table without a side in its name; adding the prefix
      // would look up a different bone.
      std::string j0 = std::string(r.j0) == "Pelvis" ? "Bip01 Pelvis" : pre + r.j0;
      float rad = r.r * s * g;
      float inward = i < 2 ? -sx * 0.01f * s : 0;  // the thighs meet under the trunk
      rings.push_back({vec3(hx + inward, r.y * s, 0.0f), a, b, rad * 1.05f, rad,
                       static_cast<float>(i) / (std::size(rows) - 1), mix(j0, pre + r.j1, r.w)});
    }
    // Both ends are open: the top is inside the trunk, and the bottom ring at 0.1 is inside the
    // shoe, whose upper edge there is at 0.055 + 0.056 = 0.111.
    loft(m, body_idx, rings, 12, sx > 0 ? UV_LEG_L : UV_LEG_R, false);
    // Shoe: heel to toe along +z.
    struct FootRow {
      float z, y, rx, ry;
      float toe;
    };
    const FootRow fr[] = {{-0.055f, 0.05f, 0.036f, 0.048f, 0}, {0.0f, 0.055f, 0.046f, 0.056f, 0},
                          {0.07f, 0.042f, 0.05f, 0.04f, 0},    {0.13f, 0.032f, 0.049f, 0.031f, 0.5f},
                          {0.185f, 0.026f, 0.04f, 0.024f, 1},  {0.21f, 0.024f, 0.022f, 0.016f, 1}};
    // Girth widens the shoe but leaves its height alone, since a larger vertical radius would push
    // the sole through the ground. The last two rings belong wholly to the toe bone and the one
    // before them half.
    std::vector<Ring> foot;
    for (size_t i = 0; i < std::size(fr); ++i)
      foot.push_back({vec3(hx, fr[i].y * s, fr[i].z * s), vec3(1, 0, 0), vec3(0, 1, 0), fr[i].rx * s * g,
                      fr[i].ry * s, static_cast<float>(i) / (std::size(fr) - 1),
                      mix(pre + "Foot", pre + "Toe0", fr[i].toe)});
    loft(m, body_idx, foot, 12, UV_FOOT);
  }
};

glm::vec3 shade(glm::vec3 c, float k) { return glm::clamp(c * k, 0.0f, 1.0f); }

// The body picture: shirt over the trunk and upper arms, trousers and shoes below, skin
// elsewhere, with cloth grain, seams and soft folds. `variant` repaints the clothes in
// other colours for the replacement pictures.
Canvas paint_body(const BodyLook& b, bool variant) {
  Canvas c(TEX, TEX);
  // The second argument of each noise equals the factor its coordinates are multiplied by below,
  // 64 and 8; change each pair together.
  TileNoise grain(7, 64), fold(8, 8);
  // The variant rotates the colour channels, then lifts them: (0.6, 0.2, 0.1) becomes (0.17, 0.62,
  // 0.26). Skin and shoes are the same in both versions.
  vec3 shirt = variant ? vec3(b.shirt.z, b.shirt.x, b.shirt.y) * 0.9f + 0.08f : b.shirt;
  vec3 trousers = variant ? b.trousers * 0.6f + vec3(0.12f, 0.1f, 0.06f) : b.trousers;
  float sleeve = b.long_sleeves ? 0.92f : SHORT_SLEEVE_V;
  for (int y = 0; y < TEX; ++y)
    for (int x = 0; x < TEX; ++x) {
      float u = (x + 0.5f) / TEX, v = (y + 0.5f) / TEX;
      // Half-open on the right and lower edges, so a pixel on a shared border belongs to one
      // region only.
      auto in = [&](vec4 r) { return u >= r.x && u < r.z && v >= r.y && v < r.w; };
      auto along = [&](vec4 r) { return (v - r.y) / (r.w - r.y); };
      auto round = [&](vec4 r) { return (u - r.x) / (r.z - r.x); };
      float n = grain.fbm({u * 64, v * 64}, 2) * 0.5f + 0.5f;
      float f = fold.fbm({u * 8, v * 8}, 3) * 0.5f + 0.5f;
      vec3 k = b.skin;
      bool cloth = false;
      if (in(UV_TORSO)) {
        float t = along(UV_TORSO);
        k = t < WAIST_V ? shirt : trousers;
        cloth = true;
        if (std::fabs(t - WAIST_V) < 0.025f) k = vec3(0.12f, 0.09f, 0.07f);  // belt
        float ar = round(UV_TORSO);
        // The torso seam is at the back, so 0.5 round the region is the middle of the chest.
        // Clearing cloth gives the patch skin shading instead of fabric grain and folds.
        if (t < 0.08f && std::fabs(ar - 0.5f) < 0.12f) {
          k = b.skin;
          cloth = false;
        }                                                                      // open collar
        if (t < WAIST_V && std::fabs(ar - 0.5f) < 0.004f) k = shade(k, 0.8f);  // placket
      } else if (in(UV_ARM_L) || in(UV_ARM_R)) {
        vec4 r = in(UV_ARM_L) ? UV_ARM_L : UV_ARM_R;
        float t = along(r);
        cloth = t < sleeve;
        k = cloth ? shirt : b.skin;
        // The last 0.03 of the sleeve is darkened, which for a short one means 0.31 to 0.34.
        if (cloth && t > sleeve - 0.03f) k = shade(shirt, 0.82f);  // cuff
      } else if (in(UV_LEG_L) || in(UV_LEG_R)) {
        vec4 r = in(UV_LEG_L) ? UV_LEG_L : UV_LEG_R;
        float t = along(r);
        k = trousers;
        cloth = true;
        if (t > 0.93f) k = shade(trousers, 0.8f);  // hem
        float ar = round(r);
        // Leg rings start at the back, so a quarter and three quarters of the way round are the
        // inner and outer sides.
        if (std::fabs(ar - 0.25f) < 0.006f || std::fabs(ar - 0.75f) < 0.006f) k = shade(k, 0.85f);  // seams
      } else if (in(UV_FOOT)) {
        float t = along(UV_FOOT);
        // Shoe rings start at +x and rise toward +y, so the sine of this angle is the height on
        // the ring; below -0.6 it covers roughly 0.60 to 0.90 of the way round.
        float ar = round(UV_FOOT);
        k = b.shoes;
        // The sole: the lower half of the ring, darker.
        if (ar > 0.5f && ar < 1.0f && std::sin(2 * PI * ar) < -0.6f) k = vec3(0.1f, 0.09f, 0.08f);
        if (t < 0.15f) k = shade(k, 0.9f);
      }
      if (cloth)
        k *= (0.88f + 0.12f * n) * (0.9f + 0.16f * f);
      else
        k *= 0.96f + 0.06f * n;
      // The fold factor reaches 1.06, so light cloth can go above 1 before the clamp.
      c.at(x, y) = Rgba(glm::clamp(k, 0.0f, 1.0f), 1);
    }
  return c;
}

// The head picture: u runs round the head from the back (0.5 is the face), v from the
// crown (0) to the chin (1). Hair colour over the scalp, then brows, eyes, lips, cheeks.
Canvas paint_head(const BodyLook& b, bool variant) {
  Canvas c(TEX, TEX);
  TileNoise blotch(9, 16);
  vec3 skin = variant ? b.skin * 0.95f + vec3(0.03f, 0.01f, 0.0f) : b.skin;
  for (int y = 0; y < TEX; ++y)
    for (int x = 0; x < TEX; ++x) {
      float u = (x + 0.5f) / TEX, v = (y + 0.5f) / TEX;
      float n = blotch.fbm({u * 16, v * 16}, 3) * 0.5f + 0.5f;
      vec3 k = skin * (0.95f + 0.08f * n);
      float front = 0.5f - 0.5f * std::cos(2 * PI * u);  // 1 at the face
      // The hairline sits at v 0.55 at the back and rises to 0.22 over the face. Painting hair
      // colour on the skull keeps skin from showing through the gaps of the hair surface.
      float scalp = glm::mix(0.55f, 0.22f, std::pow(front, 2.0f));
      if (v < scalp) k = b.hair_col * (0.85f + 0.2f * n);
      c.at(x, y) = Rgba(k, 1);
    }
  // Features are painted over one another, so order matters: eye white, iris, pupil, then the lid
  // line.
  Painter p(c);
  auto px = [](float u, float v) { return vec2(u * TEX, v * TEX); };
  vec3 brow = glm::mix(b.hair_col, skin, b.hair == Hair::Thin ? 0.3f : 0.1f);
  for (float du : {-0.055f, 0.055f}) {
    p.capsule(px(0.5f + du - 0.025f, 0.405f),
              px(0.5f + du + 0.025f, 0.4f + (du > 0 ? 0.003f : -0.003f) + 0.0f), 3.0f, Rgba(brow, 1));
    p.ellipse(px(0.5f + du, 0.45f), vec2(11, 6), Rgba(0.96f, 0.95f, 0.93f, 1));
    p.circle(px(0.5f + du, 0.45f), 5.0f, Rgba(0.28f, 0.2f, 0.13f, 1));
    p.circle(px(0.5f + du, 0.45f), 2.4f, Rgba(0.04f, 0.03f, 0.03f, 1));
    p.capsule(px(0.5f + du - 0.02f, 0.437f), px(0.5f + du + 0.02f, 0.437f), 1.4f, Rgba(skin * 0.45f, 1));
    p.circle(px(0.5f + du * 1.25f, 0.56f), 14, Rgba(0.86f, 0.5f, 0.45f, 0.12f));  // cheeks
  }
  p.ellipse(px(0.5f, 0.63f), vec2(15, 4.5f), Rgba(skin * vec3(0.82f, 0.6f, 0.58f), 1));
  p.capsule(px(0.485f, 0.628f), px(0.515f, 0.628f), 1.0f, Rgba(skin * 0.4f, 1));
  if (b.hair == Hair::Thin)
    p.ellipse(px(0.5f, 0.69f), vec2(40, 22), Rgba(b.hair_col * 0.9f, 0.35f));  // stubble
  return c;
}

// Hair strands with alpha: solid over the scalp, ragged and thinning toward the lower edge
// (v = 1 is the lower edge of the hair surface).
Canvas paint_hair(const BodyLook& b) {
  constexpr int H = 256;
  Canvas c(H, H);
  // 48 cells round the head but only 2 along the hair stretch the noise into vertical strands.
  TileNoise strands(10, glm::ivec2(48, 2)), tufts(11, 6);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < H; ++x) {
      float u = (x + 0.5f) / H, v = (y + 0.5f) / H;
      float st = strands.fbm({u * 48, v * 2}, 3) * 0.5f + 0.5f;
      // The tufts are sampled at a fixed v, so they shift the edge per column without breaking it
      // up along the strand; the strand term adds the fine raggedness. With both at their middle
      // values the hair ends at v 0.82.
      float edge = 0.82f + 0.12f * tufts.fbm({u * 6, 0.5f}, 3) + 0.1f * (st - 0.5f);
      // Alpha is either 0 or 1, which suits the 0.5 cutoff of the masked material.
      float a = v < edge ? 1.0f : 0.0f;
      vec3 k = b.hair_col * (0.7f + 0.6f * st);
      c.at(x, y) = Rgba(glm::clamp(k, 0.0f, 1.0f), a);
    }
  return c;
}

// Returns the index of the new material. The masked kind is for hair: its shell is open at the
// bottom, so the inside can be seen and must be drawn too.
int add_material(GlbBuilder& g, const std::string& name, int texture, bool masked) {
  tinygltf::Material mat;
  mat.name = name;
  mat.pbrMetallicRoughness.baseColorTexture.index = texture;
  mat.pbrMetallicRoughness.metallicFactor = 0.0;
  mat.pbrMetallicRoughness.roughnessFactor = 0.85;
  if (masked) {
    mat.alphaMode = "MASK";
    mat.alphaCutoff = 0.5;
    mat.doubleSided = true;
  }
  g.model().materials.push_back(mat);
  return static_cast<int>(g.model().materials.size()) - 1;
}

}  // namespace

// Adds the rig's joints as nodes under one root; returns the node index of each bone.
std::vector<int> add_skeleton_nodes(GlbBuilder& g, const Rig& rig) {
  tinygltf::Model& m = g.model();
  // Maps bone index to node index, in bone order. make_body passes this list to the skin
  // unchanged, so the order must stay that of rig.bones.
  std::vector<int> nodes(rig.bones.size());
  for (size_t i = 0; i < rig.bones.size(); ++i) {
    const RigBone& b = rig.bones[i];
    tinygltf::Node n;
    n.name = b.name;
    n.translation = {b.local_t.x, b.local_t.y, b.local_t.z};
    // Rounding can push a component of a unit quaternion a hair past 1; keep it in range.
    glm::quat q = glm::normalize(b.local_r);
    auto c = [](float v) { return std::clamp(static_cast<double>(v), -1.0, 1.0); };
    n.rotation = {c(q.x), c(q.y), c(q.z), c(q.w)};
    m.nodes.push_back(n);
    nodes[i] = static_cast<int>(m.nodes.size()) - 1;
  }
  // Linked in a second pass because a parent's node must exist before children are attached,
  // wherever it stands in the list. A negative parent marks a root.
  for (size_t i = 0; i < rig.bones.size(); ++i)
    if (rig.bones[i].parent >= 0) m.nodes[nodes[rig.bones[i].parent]].children.push_back(nodes[i]);
  return nodes;
}

// Returns false when the name has no look, before anything is written, and otherwise the result of
// writing the file.
bool make_body(std::string_view name, const std::string& path) {
  const BodyLook* look = find_body_look(name);
  if (!look) {
    eng::log("ASSETGEN no look for body ", name);
    return false;
  }
  // A height of 1.8 gives a scale of 1, and 1.62 gives 0.9.
  Body body{*look, build_rig(*look), look->height / 1.8f, {}, {}, {}, {}};
  body.trunk();
  body.head();
  body.hair();
  body.arm(1);
  body.arm(-1);
  body.leg(1);
  body.leg(-1);

  GlbBuilder g;
  tinygltf::Model& m = g.model();
  std::string n(name);
  int head_tex = g.add_texture(paint_head(*look, false).encode_jpg(), "image/jpeg", n + "_head.jpg");
  int body_tex = g.add_texture(paint_body(*look, false).encode_jpg(), "image/jpeg", n + "_body.jpg");
  // Hair goes out as PNG because JPEG cannot hold alpha.
  int hair_tex = g.add_texture(paint_hair(*look).encode_png(), "image/png", n + "_hair_opacity.png");
  int head_mat = add_material(g, n + "_head", head_tex, false);
  int body_mat = add_material(g, n + "_body", body_tex, false);
  int hair_mat = add_material(g, n + "_hair_opacity", hair_tex, true);

  const MeshData& d = body.m;
  // The three primitives share these attributes and differ only in indices and material, so all
  // parts must be built before this point.
  int pos = g.add_vec3(d.pos, true), nrm = g.add_vec3(d.nrm), uv = g.add_vec2(d.uv);
  int joints = g.add_joints(d.joints), weights = g.add_vec4(d.weights);
  tinygltf::Mesh mesh;
  mesh.name = n;
  for (auto [idx, mat] :
       {std::pair{&body.body_idx, body_mat}, {&body.head_idx, head_mat}, {&body.hair_idx, hair_mat}}) {
    tinygltf::Primitive p;
    p.attributes = {
        {"POSITION", pos}, {"NORMAL", nrm}, {"TEXCOORD_0", uv}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}};
    p.indices = g.add_indices(*idx);
    p.material = mat;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    mesh.primitives.push_back(p);
  }
  m.meshes.push_back(mesh);

  std::vector<int> bone_nodes = add_skeleton_nodes(g, body.rig);
  // Same order as the skin's joints. The joint numbers stored in the vertices are rig indices, so
  // this list, bone_nodes and rig.bones must agree entry by entry, or vertices would follow the
  // wrong bones.
  std::vector<glm::mat4> inverse_bind;
  for (size_t i = 0; i < body.rig.bones.size(); ++i)
    inverse_bind.push_back(glm::inverse(body.rig.rest_matrix(static_cast<int>(i))));
  tinygltf::Skin skin;
  skin.name = n + "_skin";
  skin.joints = bone_nodes;
  skin.skeleton = bone_nodes[0];
  skin.inverseBindMatrices = g.add_mat4(inverse_bind);
  m.skins.push_back(skin);

  tinygltf::Node mesh_node;
  mesh_node.name = n;
  mesh_node.mesh = 0;
  mesh_node.skin = 0;
  m.nodes.push_back(mesh_node);
  tinygltf::Scene scene;
  scene.name = n;
  // Only the root bone and the mesh node are listed; the other bones are reached as children. This
  // assumes bone 0 is the rig's root and that the mesh node was the last one added.
  scene.nodes = {bone_nodes[0], static_cast<int>(m.nodes.size()) - 1};
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  return g.write(path);
}

bool make_body_texture(std::string_view file, const std::string& path) {
  std::string f(file);
  // Any name that does not end in _head is painted as a body picture.
  bool head = f.size() > 5 && f.compare(f.size() - 5, 5, "_head") == 0;
  // Cuts at the last underscore, since body names contain some themselves: Male_Adult_02_head
  // gives Male_Adult_02.
  std::string body = f.substr(0, f.rfind('_'));
  const BodyLook* look = find_body_look(body);
  if (!look) {
    eng::log("ASSETGEN no look for body ", body);
    return false;
  }
  return (head ? paint_head(*look, true) : paint_body(*look, true)).save_jpg(path);
}

}  // namespace jz::assetgen
