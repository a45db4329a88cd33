#pragma once
// A loaded glTF scene turned into nodes: a root holding the skeleton (with the skinned mesh
// instances under it), the other meshes at their scene transforms, and an animation player
// with the file's clips.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/animation.h"
#include "engine/assets/gltf.h"
#include "engine/scene/object3d.h"

namespace eng {

class AnimationPlayer : public Node {
 public:
  using Node::Node;
  std::vector<AnimationClip> clips;  // in file order
};

// Every surface gets its own standard material (base colour and picture, alpha mode, sides);
// a picture's texture path is its name in the file.
std::unique_ptr<Object3D> instance_scene(const GltfScene& scene, const std::string& name);

}  // namespace eng
