// The sea plane at sea level; the world moves it under the player every frame.
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "terrain/world.h"

namespace jz {

void World::_make_water() {
  static std::shared_ptr<eng::Shader> shader = eng::Shader::from_file("terrain/shaders/water.shader");
  water = add(std::make_unique<eng::MeshInstance>("Water"));
  water->mesh = eng::make_plane({float(WATER_SIZE), float(WATER_SIZE)}, WATER_SUBDIV, WATER_SUBDIV);
  water->material_override = std::make_shared<eng::ShaderMaterial>(shader);
  water->cast_shadow = eng::ShadowCasting::Off;
  water->set_position(glm::vec3(0.0f, float(SEA_Y), 0.0f));
}

}  // namespace jz
