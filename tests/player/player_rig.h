#pragma once
// A game scene cut down to what the player needs: a sun, the real world with its terrain
// collision around the start point, and the player, stepped one physics tick at a time.
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/physics/bodies.h"
#include "engine/physics/shape.h"
#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "player/player.h"
#include "tests/support/game_scene.h"
#include "world/world.h"

namespace jz::test {

enum class Body { procedural, avatar };

struct PlayerRig : GameScene {
  Player* player = nullptr;

  explicit PlayerRig(Body body = Body::procedural) {
    player = scene->add(std::make_unique<Player>());
    if (body == Body::procedural) player->show_procedural_body();
    player->world = world;
    build_chunks_around(world->start_xz.x, world->start_xz.y);
  }
  ~PlayerRig() { eng::Input::release_all(); }

  // The chunk under (x, z) and its eight neighbours, with their collision.
  void build_chunks_around(double x, double z) {
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) world->ensure_chunk_at(x + i * CHUNK, z + j * CHUNK);
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) tree.physics_tick();
  }
  // The first tick spawns at the start point; a second of ticks lands the body.
  void land() { tick(60); }

  glm::vec3 pos() const { return player->global_position(); }
  float ground() const { return float(world->ground_at(pos().x, pos().z)); }

  // Puts the player at (x, ground + lift, z) with zero velocity.
  void place(float x, float z, float lift) {
    player->set_global_position({x, float(world->ground_at(x, z)) + lift, z});
    player->vel = glm::vec3(0.0f);
  }

  // A flat platform whose top lies 0.3 m above the highest terrain under it, centred on
  // the player, so staged walls and ramps stand on level ground. Returns the top height.
  float add_platform(float half = 14.0f) {
    glm::vec3 c = pos();
    float top = -1e9f;
    for (float dx = -half; dx <= half; dx += 2.0f)
      for (float dz = -half; dz <= half; dz += 2.0f)
        top = std::max(top, float(world->height_at(c.x + dx, c.z + dz)));
    top += 0.3f;
    add_box({c.x, top - 1.0f, c.z}, {half, 1.0f, half});
    player->set_global_position({c.x, top + 0.05f, c.z});
    player->vel = glm::vec3(0.0f);
    tick(20);
    return top;
  }

  eng::StaticBody* add_box(glm::vec3 centre, glm::vec3 half, glm::vec3 euler = glm::vec3(0.0f)) {
    auto body = std::make_unique<eng::StaticBody>("Box");
    body->set_position(centre);
    body->set_rotation(euler);
    body->add(std::make_unique<eng::CollisionShape>(eng::make_box_shape(half)));
    return scene->add(std::move(body));
  }

  // Forward along +x: the camera is turned that way, so its swing behind changes nothing.
  void walk_toward_plus_x() {
    player->cam_yaw = -float(M_PI) / 2.0f;
    player->facing_y = -float(M_PI) / 2.0f;
    player->set_move(0.0f, 1.0f);
  }
};

}  // namespace jz::test
