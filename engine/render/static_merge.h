#pragma once
// Static meshes folded into one mesh per material: the plain mesh children of one or more
// buildings become one node whose surfaces each draw every piece of one material in a single call.
#include <string>
#include <vector>

namespace eng {

class Object3D;

// Bakes the visible, unskinned, childless MeshInstance children of each root into target's
// space and adds them to target: "<name>", one surface per material (a child's override, else
// its surface's material); "<name>_shadow", one depth-only surface of every plain opaque caster,
// so the shadow pass draws the lot once per split; "<name>_cutout" for cut-out casters, which
// keep their own shadow draws. Nodes with nothing to hold are not made. The pieces stay as
// hidden children, so code reading a building's layout still finds them. Returns the number of
// pieces folded in.
int merge_static_meshes(Object3D& target, const std::vector<Object3D*>& roots, const std::string& name);

}  // namespace eng
