#pragma once
// A game scene cut down to the world's content: a sun and the real world (its set-up builds
// the tree meshes, the shop and the village), stepped by a scene tree with no window.
#include <cmath>
#include <memory>

#include "engine/render/nodes.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/game_scene.h"
#include "world/world.h"

namespace jz::test {

struct ContentScene : GameScene {
  // The first chunk, scanning outward from (x, z), whose centre lies in biome b.
  ChunkKey find_chunk(int b, double x, double z, int radius = 12) const {
    ChunkKey c0 = chunk_key(x, z);
    for (int r = 0; r <= radius; ++r)
      for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
          if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
          ChunkKey k{c0.cx + dx, c0.cz + dz};
          if (world->biome_at(CHUNK * k.cx + CHUNK / 2, CHUNK * k.cz + CHUNK / 2) == b) return k;
        }
    return {1 << 20, 1 << 20};
  }

  // Builds the chunk k (it must not be built yet) and returns its record.
  ChunkRecord& build(ChunkKey k) {
    world->ensure_chunk_at(CHUNK * k.cx, CHUNK * k.cz);
    return *world->terrain.streamer.chunk(k);
  }
};

}  // namespace jz::test
