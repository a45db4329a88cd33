#pragma once
// The world's mesh diagnostics: the frame-40 dump of its mesh instances and the frame-41
// colouring of its large meshes (--meshid).
namespace eng {
class Node;
}

namespace jz {

inline constexpr int MESH_DUMP_FRAME = 40;
inline constexpr int MESH_ID_FRAME = 41;
inline constexpr double MESH_ID_MIN_SIZE = 25.0;

// One "TREE " line per mesh instance under root, depth first, indented by depth.
void log_mesh_dump(eng::Node& root);
// An unlit palette colour for every mesh instance under root at least 25 m across, logged.
void apply_mesh_ids(eng::Node& root);

}  // namespace jz
