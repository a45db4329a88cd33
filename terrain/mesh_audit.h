#pragma once
// Broken normals and tangents in the meshes of a subtree: the normals audit tool and the
// in-game normals mode both report with it.
#include <string>
#include <vector>

namespace eng {
class Node;
class Mesh;
}  // namespace eng

namespace jz {

struct MeshAudit {
  std::string path;  // "root/World/C_0_0/Surface"
  size_t surfaces = 0;
  size_t total = 0;             // normals
  size_t zero_n = 0;            // shorter than 0.000001
  size_t nan_n = 0;             // a component not a number or infinite
  size_t zero_t = 0;            // tangent direction not a number or shorter than 0.000001
  std::vector<std::string> at;  // positions of the first five zero normals
  bool broken() const { return zero_n || nan_n || zero_t; }
  std::string line() const;  // "MESH <path> surf=.. total=.. zero_n=.. nan_n=.. zero_t=.. at=.."
};

// Adds the counts of every surface of the mesh to a.
void audit_mesh(const eng::Mesh& mesh, MeshAudit& a);

// Every mesh instance under root, depth first; root's own path segment is root_name.
std::vector<MeshAudit> audit_meshes(eng::Node* root, const std::string& root_name = "root");

}  // namespace jz
