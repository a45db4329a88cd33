// The sea plane at sea level; the world moves it under the focus every frame.
#include "terrain/water.h"

#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/heightfield.h"
#include "terrain/materials.h"

namespace jz {

// Creates the sea plane under the root and keeps a plain pointer to it, which follow() uses to
// slide it along x and z at a fixed height. Until make_water() has run, follow() does nothing.
Water::Water(eng::Object3D& root, TerrainMaterials& materials) : root_(root), materials_(materials) {}

void Water::make_water() {
  static std::shared_ptr<eng::Shader> shader = eng::Shader::from_file("terrain/shaders/water.shader");
  water_ = root_.add(std::make_unique<eng::MeshInstance>("Water"));
  water_->mesh = eng::make_plane({float(WATER_SIZE), float(WATER_SIZE)}, WATER_SUBDIV, WATER_SUBDIV);
  auto mat = std::make_shared<eng::ShaderMaterial>(shader);
  // Registered before the move below, which leaves mat empty.
  materials_.track_fog(mat);
  water_->material_override = std::move(mat);
  water_->cast_shadow = eng::ShadowCasting::Off;
  water_->set_position(glm::vec3(0.0f, float(SEA_Y), 0.0f));
}

void Water::follow(double px, double pz) {
  if (water_) water_->set_position(glm::vec3(float(px), float(SEA_Y), float(pz)));
}

}  // namespace jz
