// The mesh dump and the mesh-id colours of the world's diagnostics.
#include "world/mesh_report.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"

namespace jz {

namespace {

// Indexed modulo its eight entries, so the ninth coloured mesh is red again like the first.
constexpr glm::vec3 MESH_ID_PALETTE[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},    {1, 1, 0},
                                         {1, 0, 1}, {0, 1, 1}, {1, 0.5f, 0}, {0.5f, 0, 1}};

// The bounding box of a mesh or multimesh instance in its own space; invalid for other nodes.
eng::AABB instance_aabb(eng::Node* n) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) return mi->mesh ? mi->mesh->aabb() : eng::AABB{};
  if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n))
    return mm->multimesh ? mm->multimesh->aabb() : eng::AABB{};
  return {};
}

// Accepts null, which fails both casts and yields "none", as does any other material type.
std::string describe_material(const eng::Material* m) {
  if (auto* sm = dynamic_cast<const eng::ShaderMaterial*>(m)) {
    auto num = [&](const char* p) {
      eng::ParamValue v = sm->get_param(p);
      // A parameter that does not hold a float prints as "?", because std::get would throw on it.
      return std::holds_alternative<float>(v) ? eng::fixed(std::get<float>(v), 3) : std::string("?");
    };
    auto has_tex = [&](const char* p) {
      eng::ParamValue v = sm->get_param(p);
      // Two tests are needed: the parameter may hold another type, or a texture pointer that is
      // null.
      auto* t = std::get_if<std::shared_ptr<eng::Texture>>(&v);
      return t && *t ? "yes" : "no";
    };
    return "shader=" + sm->shader()->name() + " tex=" + has_tex("tex") + " use_tex=" + num("use_tex") +
           " uv_world=" + num("uv_world") + " uv_scale=" + num("uv_scale") + " uv_rot=" + num("uv_rot");
  }
  if (auto* st = dynamic_cast<const eng::StandardMaterial*>(m))
    return std::string("standard tex=") + (st->albedo_texture ? "yes" : "no");
  return "none";
}

// Follows the same precedence for both node types: an override hides the mesh's own materials, and
// otherwise only surface 0 is reported. The pointer is borrowed from the node or its mesh; null
// means there is no material to show.
const eng::Material* first_material(eng::Node* n) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n)) {
    if (mi->material_override) return mi->material_override.get();
    if (mi->mesh && mi->mesh->surface_count() > 0) return mi->mesh->surface_material(0).get();
  }
  if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n)) {
    if (mm->material_override) return mm->material_override.get();
    if (mm->multimesh && mm->multimesh->mesh && mm->multimesh->mesh->surface_count() > 0)
      return mm->multimesh->mesh->surface_material(0).get();
  }
  return nullptr;
}

}  // namespace

void log_mesh_dump(eng::Node& root) {
  // A std::function lets the lambda call itself by name. Depth grows for every node, including
  // those that print nothing, so a mesh inside two plain nodes is indented by four spaces.
  std::function<void(eng::Node*, int)> visit = [&](eng::Node* n, int depth) {
    eng::AABB box = instance_aabb(n);
    if (dynamic_cast<eng::MeshInstance*>(n) || dynamic_cast<eng::MultiMeshInstance*>(n)) {
      auto* o = static_cast<eng::Object3D*>(n);
      eng::log("TREE ", std::string(size_t(2 * depth), ' '), n->name(), " pos=", o->position(),
               " aabb=", box.valid() ? box.size() : glm::vec3(0.0f), " ",
               describe_material(first_material(n)));
    }
    for (const auto& c : n->children()) visit(c.get(), depth + 1);
  };
  // Starts from the children, so root itself is never printed.
  for (const auto& c : root.children()) visit(c.get(), 0);
}

void apply_mesh_ids(eng::Node& root) {
  int next = 0;
  root.walk([&](eng::Node* n) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(n);
    if (!mi) return;
    eng::AABB box = instance_aabb(n);
    // A mesh is skipped only if both horizontal sides are under the limit: 30 by 2 m is coloured,
    // while a 20 by 20 m tower is not, however tall. The box is the mesh's own, so the node's
    // scale does not count.
    if (!box.valid() || (box.size().x < MESH_ID_MIN_SIZE && box.size().z < MESH_ID_MIN_SIZE)) return;
    // Counted after the filters, so skipped meshes use up no colour.
    int idx = next++ % int(std::size(MESH_ID_PALETTE));
    glm::vec3 col = MESH_ID_PALETTE[idx];
    auto flat = std::make_shared<eng::StandardMaterial>();
    flat->unshaded = true;
    flat->albedo_color = glm::vec4(col, 1.0f);
    // Replaces any earlier override without keeping it, so the colouring lasts until something
    // sets the material again.
    mi->material_override = flat;
    eng::log("MESHID ", idx, " ", n->name(), " col=", col, " aabb_size=", box.size(),
             " pos=", mi->position());
  });
}

}  // namespace jz
