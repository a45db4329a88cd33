/*
 * Combines the mesh instances directly under the given roots into at most three new nodes on the
 * target. Surfaces are visited twice with the same batch choice: the first pass creates the colour
 * batches and records which attributes they need, the second appends geometry transformed into the
 * target's space. The sources are then hidden, not removed. The batches become a colour node
 * without shadows, a node that casts its own, and a shadow-only node.
 */
#include "engine/render/static_merge.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/nodes.h"

namespace eng {

namespace {

// The pieces of one material, appended into one surface.
struct Batch {
  std::shared_ptr<Material> material;
  MeshArrays arrays;
  bool colors = false, tangents = false, uvs = false, uv2s = false;
};

// Attribute sets of the pieces a batch will hold, so that every merged array stays full.
void note_attributes(Batch& b, const MeshArrays& a) {
  b.colors |= !a.colors.empty();
  b.tangents |= !a.tangents.empty();
  b.uvs |= !a.uvs.empty();
  b.uv2s |= !a.uv2s.empty();
}

template <class T>
void append_or_fill(std::vector<T>& out, const std::vector<T>& in, bool wanted, size_t n, const T& fill) {
  // A batch has an attribute for all of its vertices or for none. With 4 coloured vertices
  // followed by 3 plain ones, colors ends up with 7 entries, the last 3 holding the fill.
  if (!wanted) return;
  if (in.empty())
    out.insert(out.end(), n, fill);
  else
    out.insert(out.end(), in.begin(), in.end());
}

void append_piece(Batch& b, const MeshArrays& a, const glm::mat4& m) {
  MeshArrays& out = b.arrays;
  // Taken before positions grow: with 100 vertices present, the piece's indices 0, 1, 2 become
  // 100, 101, 102.
  const auto base = static_cast<uint32_t>(out.positions.size());
  const size_t n = a.vertex_count();
  const glm::mat3 basis(m);
  // Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled by
  // 2, (1, 1, 0) turns towards (0.5, 1, 0). Tangents lie in the surface and use basis itself.
  const glm::mat3 normal_m = glm::transpose(glm::inverse(basis));
  // A mirroring transform flips the cross product of normal and tangent, so the tangent's w
  // changes sign. It also reverses the winding, which is why two indices of a triangle are swapped
  // at the end.
  const float handed = glm::determinant(basis) < 0.0f ? -1.0f : 1.0f;
  for (const glm::vec3& p : a.positions) out.positions.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
  for (const glm::vec3& nrm : a.normals) out.normals.push_back(glm::normalize(normal_m * nrm));
  if (a.normals.empty()) out.normals.insert(out.normals.end(), n, glm::vec3(0, 1, 0));
  append_or_fill(out.colors, a.colors, b.colors, n, glm::vec4(1.0f));
  append_or_fill(out.uvs, a.uvs, b.uvs, n, glm::vec2(0.0f));
  append_or_fill(out.uv2s, a.uv2s, b.uv2s, n, glm::vec2(0.0f));
  if (b.tangents) {
    if (a.tangents.empty()) out.tangents.insert(out.tangents.end(), n, glm::vec4(1, 0, 0, 1));
    for (const glm::vec4& t : a.tangents)
      out.tangents.push_back(glm::vec4(glm::normalize(basis * glm::vec3(t)), t.w * handed));
  }
  if (a.indices.empty()) {
    for (size_t i = 0; i < n; ++i) out.indices.push_back(base + static_cast<uint32_t>(i));
  } else {
    for (uint32_t i : a.indices) out.indices.push_back(base + i);
  }
  // A mirrored piece keeps facing outward.
  if (handed < 0.0f)
    for (size_t i = out.indices.size() - a.index_count(); i + 2 < out.indices.size(); i += 3)
      std::swap(out.indices[i + 1], out.indices[i + 2]);
}

bool mergeable(const MeshInstance& mi) {
  if (!mi.visible || !mi.mesh || mi.child_count() > 0) return false;
  // Skinned pieces are left out because append_piece copies no joint data and bakes in a single
  // transform.
  for (size_t s = 0; s < mi.mesh->surface_count(); ++s)
    if (mi.mesh->surface_arrays(s).skinned()) return false;
  return mi.mesh->surface_count() > 0;
}

// Cut-out materials keep their own shadow draw: the depth pass runs their discard.
bool cuts_out(const Material& m) {
  if (m.transparency == Material::Transparency::AlphaScissor) return true;
  auto* sm = dynamic_cast<const ShaderMaterial*>(&m);
  return sm && sm->shader() && sm->shader()->uses_discard();
}

struct Merge {
  std::vector<Batch> own_shadow, colour_only;
  // This batch is never passed to note_attributes, so its flags stay false and it holds just
  // positions, normals and indices.
  Batch casters;  // every plain opaque caster, drawn once per shadow split
};

// Materials are matched by pointer, and null matches null. The reference lasts only until the next
// push_back on the list, so it has to be used at once.
Batch& batch_for(std::vector<Batch>& list, const std::shared_ptr<Material>& m) {
  for (Batch& b : list)
    if (b.material == m) return b;
  list.push_back(Batch{m, {}});
  return list.back();
}

// The batches one surface of a piece goes into: a colour one (none for a shadow-only piece)
// and the shared casters where its shadow needs nothing of its material (not cut out, culled
// at the back as the shared mesh is).
std::pair<Batch*, Batch*> targets(Merge& mg, const MeshInstance& mi, const std::shared_ptr<Material>& m,
                                  const Material& drawn) {
  // For a piece that also shows in colour, a plain back-culled caster goes to colour_only and
  // casters, a cut-out caster to own_shadow alone, and a transparent surface to colour_only alone.
  const bool casts = mi.cast_shadow != ShadowCasting::Off && drawn.cast_shadows && !drawn.is_transparent();
  const bool shared_shadow = casts && !cuts_out(drawn) && drawn.cull == Material::Cull::Back;
  Batch* colour = nullptr;
  if (mi.cast_shadow != ShadowCasting::ShadowsOnly)
    colour = &batch_for(casts && !shared_shadow ? mg.own_shadow : mg.colour_only, m);
  return {colour, shared_shadow ? &mg.casters : nullptr};
}

void add_node(Object3D& target, std::string name, std::vector<Batch>& batches, ShadowCasting casting) {
  if (batches.empty()) return;
  auto mesh = std::make_shared<Mesh>();
  for (Batch& b : batches) mesh->add_surface(std::move(b.arrays), b.material);
  auto* out = target.add(std::make_unique<MeshInstance>(std::move(name)));
  out->mesh = std::move(mesh);
  out->cast_shadow = casting;
}

}  // namespace

int merge_static_meshes(Object3D& target, const std::vector<Object3D*>& roots, const std::string& name) {
  std::vector<MeshInstance*> pieces;
  for (Object3D* root : roots)
    for (size_t i = 0; i < root->child_count(); ++i) {
      auto* mi = dynamic_cast<MeshInstance*>(root->child(i));
      if (mi && mergeable(*mi)) pieces.push_back(mi);
    }
  if (pieces.empty()) return 0;
  static const StandardMaterial default_material;
  auto each_surface = [&](auto&& fn) {
    for (MeshInstance* mi : pieces)
      for (size_t s = 0; s < mi->mesh->surface_count(); ++s) {
        // The override wins over the surface's own material. m is the batch key and may be null;
        // the last argument of fn is then default_material, so the settings can still be read.
        std::shared_ptr<Material> m =
            mi->material_override ? mi->material_override : mi->mesh->surface_material(s);
        fn(*mi, s, m, m ? *m : static_cast<const Material&>(default_material));
      }
  };
  Merge mg;
  // Attributes first, so that every merged array comes out full.
  each_surface([&](MeshInstance& mi, size_t s, const std::shared_ptr<Material>& m, const Material& drawn) {
    auto [colour, shadow] = targets(mg, mi, m, drawn);
    if (colour) note_attributes(*colour, mi.mesh->surface_arrays(s));
  });
  // Merged nodes are children of target, so vertices go from piece space through world space to
  // target space. A target at x = 10 and a piece at x = 12, neither rotated nor scaled, shift
  // vertices by 2.
  const Transform3D to_target = target.global_transform().affine_inverse();
  each_surface([&](MeshInstance& mi, size_t s, const std::shared_ptr<Material>& m, const Material& drawn) {
    const glm::mat4 xf = (to_target * mi.global_transform()).to_mat4();
    auto [colour, shadow] = targets(mg, mi, m, drawn);
    if (colour) append_piece(*colour, mi.mesh->surface_arrays(s), xf);
    if (shadow) append_piece(*shadow, mi.mesh->surface_arrays(s), xf);
  });
  // Hidden pieces fail mergeable, so a second call does not merge them again.
  for (MeshInstance* mi : pieces) mi->visible = false;
  add_node(target, name, mg.colour_only, ShadowCasting::Off);
  add_node(target, name + "_cutout", mg.own_shadow, ShadowCasting::On);
  std::vector<Batch> casters;
  // With no shared caster the list stays empty and add_node makes no shadow node.
  if (!mg.casters.arrays.positions.empty()) casters.push_back(std::move(mg.casters));
  add_node(target, name + "_shadow", casters, ShadowCasting::ShadowsOnly);
  return static_cast<int>(pieces.size());
}

}  // namespace eng
