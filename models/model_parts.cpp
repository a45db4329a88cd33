/*
 * Helpers that turn shapes and colours into scene nodes: builders collect triangles, wrap them in
 * a mesh and hang it under a parent with its own material and placement, and finished models can
 * be measured.
 */
#include "models/model_parts.h"

#include "engine/scene/transform.h"

namespace jz::models {

std::shared_ptr<eng::StandardMaterial> flat_mat(glm::vec3 color, float roughness, bool two_sided) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo_color = glm::vec4(color, 1.0f);
  m->roughness = roughness;
  // Without two_sided the cull mode stays at the material's default.
  if (two_sided) m->cull = eng::Material::Cull::Disabled;
  return m;
}

eng::MeshInstance* add_part(eng::Node& parent, std::string name, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, glm::vec3 pos, glm::vec3 rot,
                            glm::vec3 scale) {
  // The parent takes ownership; the returned pointer is borrowed. The material is set on the node,
  // so several nodes can share one mesh.
  auto* mi = parent.add(std::make_unique<eng::MeshInstance>(std::move(name)));
  mi->mesh = std::move(mesh);
  mi->material_override = std::move(material);
  pose(*mi, rot, scale);
  mi->transform.origin = pos;
  return mi;
}

void pose(eng::Object3D& node, glm::vec3 rot, glm::vec3 scale) {
  // The scale stands on the right, so it stretches the mesh along its own axes before the rotation
  // turns it.
  node.transform.basis = eng::basis_from_euler(rot) * glm::mat3(scale.x, 0, 0, 0, scale.y, 0, 0, 0, scale.z);
}

// All three corners get the same normal, which gives flat facets.
void TriList::add(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
  positions.insert(positions.end(), {a, b, c});
  normals.insert(normals.end(), {n, n, n});
}

std::shared_ptr<eng::Mesh> mesh_from(TriList tris) {
  eng::MeshArrays a;
  a.positions = std::move(tris.positions);
  a.normals = std::move(tris.normals);
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(std::move(a));
  return mesh;
}

int tri_count(eng::Node& node) {
  size_t n = 0;
  node.walk([&](eng::Node* x) {
    auto* mi = dynamic_cast<eng::MeshInstance*>(x);
    if (!mi || !mi->mesh) return;
    // A mesh shared by two nodes is counted once for each node.
    for (size_t s = 0; s < mi->mesh->surface_count(); ++s) n += mi->mesh->surface_arrays(s).index_count() / 3;
  });
  return static_cast<int>(n);
}

int draw_calls(eng::Node& node) {
  int n = 0;
  node.walk([&](eng::Node* x) {
    if (dynamic_cast<eng::MeshInstance*>(x)) ++n;
  });
  return n;
}

}  // namespace jz::models
