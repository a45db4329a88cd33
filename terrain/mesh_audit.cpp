// Normal and tangent checks over every mesh of a subtree.
#include "terrain/mesh_audit.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/nodes.h"

namespace jz {

namespace {

// Walks a scene subtree depth first and counts the normals and tangents that give no usable
// direction. audit_meshes starts the walk, visit makes one record for each node that holds a mesh,
// and audit_mesh fills it surface by surface. MeshAudit::line then turns a record into one line of
// text. The meshes are only read.
constexpr float MIN_LEN = 0.000001f;
constexpr size_t AT_MAX = 5;

bool finite3(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A node without a mesh adds no record, but its children are still visited. A multimesh is audited
// once, on its shared mesh, however many instances it draws.
void visit(eng::Node* n, const std::string& path, std::vector<MeshAudit>& out) {
  if (auto* mi = dynamic_cast<eng::MeshInstance*>(n); mi && mi->mesh) {
    MeshAudit a;
    a.path = path;
    audit_mesh(*mi->mesh, a);
    out.push_back(std::move(a));
  } else if (auto* mm = dynamic_cast<eng::MultiMeshInstance*>(n);
             mm && mm->multimesh && mm->multimesh->mesh) {
    MeshAudit a;
    a.path = path;
    audit_mesh(*mm->multimesh->mesh, a);
    out.push_back(std::move(a));
  }
  for (const auto& c : n->children()) visit(c.get(), path + "/" + c->name(), out);
}

}  // namespace

void audit_mesh(const eng::Mesh& mesh, MeshAudit& a) {
  a.surfaces = mesh.surface_count();
  for (size_t s = 0; s < mesh.surface_count(); ++s) {
    const eng::MeshArrays& arr = mesh.surface_arrays(s);
    for (size_t v = 0; v < arr.normals.size(); ++v) {
      const glm::vec3& n = arr.normals[v];
      ++a.total;
      // Tested before the length: a NaN length compares false with MIN_LEN and would pass as a
      // good normal.
      if (!finite3(n)) {
        ++a.nan_n;
      } else if (glm::length(n) < MIN_LEN) {
        ++a.zero_n;
        // Normals may outnumber positions, so the index is checked before the position is read.
        if (a.at.size() < AT_MAX && v < arr.positions.size()) {
          std::string p;
          eng::detail::append_part(p, arr.positions[v]);
          a.at.push_back(p);
        }
      }
    }
    for (const glm::vec4& t : arr.tangents) {
      // Drops w, leaving the tangent's direction.
      glm::vec3 d(t);
      if (!finite3(d) || glm::length(d) < MIN_LEN) ++a.zero_t;
    }
  }
}

std::string MeshAudit::line() const {
  std::string where;
  for (const std::string& p : at) where += (where.empty() ? "" : ",") + p;
  std::string out;
  for (const auto& part :
       {std::string("MESH "), path, std::string(" surf="), std::to_string(surfaces), std::string(" total="),
        std::to_string(total), std::string(" zero_n="), std::to_string(zero_n), std::string(" nan_n="),
        std::to_string(nan_n), std::string(" zero_t="), std::to_string(zero_t), std::string(" at="), where})
    out += part;
  return out;
}

std::vector<MeshAudit> audit_meshes(eng::Node* root, const std::string& root_name) {
  std::vector<MeshAudit> out;
  visit(root, root_name, out);
  return out;
}

}  // namespace jz
