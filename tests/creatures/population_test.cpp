// How animals enter the world: chunk animals by biome with their seed and cap, the herds of
// the bulk call, bought animals and the car in front of the player.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "creature_scene.h"
#include "engine/physics/bodies.h"
#include "hud/hud.h"

namespace jz::test {
namespace {

// Herd centres on the ground, with the vector's y holding the world's z. Any two lie more than 9 m
// apart along x or z, so the 4.5 m squares never overlap and a point belongs to one herd at most.
constexpr std::array<glm::vec2, 8> HERDS = {
    {{10, -22}, {-14, -28}, {20, -44}, {-22, -48}, {2, -38}, {30, -16}, {-32, -14}, {6, -56}}};

struct PopulationTest : testing::Test {
  CreatureScene sc;

  // Frees every animal and empties the world's list.
  void clear_animals() {
    // The list may hold handles to animals already gone, hence the check. The frees are queued and
    // take effect in end_frame.
    for (const auto& h : sc.animals())
      if (Animal* a = h.get()) a->queue_free();
    sc.animals().clear();
    sc.end_frame();
  }

  // The chunk nearest the centre whose middle lies in biome b and that brings animals.
  ChunkKey chunk_with_animals(int b) {
    std::vector<ChunkKey> keys;
    for (int z = -15; z < 15; ++z)
      for (int x = -15; x < 15; ++x) keys.push_back({x, z});
    // Sorts by squared distance from chunk (0, 0), which gives the same order as the distance
    // without a root.
    std::sort(keys.begin(), keys.end(),
              [](ChunkKey a, ChunkKey c) { return a.cx * a.cx + a.cz * a.cz < c.cx * c.cx + c.cz * c.cz; });
    for (ChunkKey k : keys) {
      if (sc.world->biome_at(CHUNK * k.cx + CHUNK / 2, CHUNK * k.cz + CHUNK / 2) != b) continue;
      ChunkRecord c;
      // Tries the chunk out for real, as its biome alone does not tell whether it brings animals.
      // The trial animals are then cleared, so the caller starts with an empty world and nothing
      // counts toward the cap.
      spawn(c, k);
      const bool some = !c.animals.empty();
      clear_animals();
      if (some) return k;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so a key must still be returned.
    ADD_FAILURE() << "no chunk of biome " << b << " brings animals";
    return {0, 0};
  }

  // Fills the record without building the chunk, so a test can spawn the same chunk twice.
  void spawn(ChunkRecord& c, ChunkKey k) { sc.world->population.spawn_animals(c, k.cx, k.cz); }

  // Index of the herd whose square of +-4.5 m holds the point, or -1.
  static int herd_of(glm::vec3 p) {
    for (size_t i = 0; i < HERDS.size(); ++i)
      if (std::abs(p.x - HERDS[i].x) <= 4.5f && std::abs(p.z - HERDS[i].y) <= 4.5f) return int(i);
    return -1;
  }
  std::vector<int> herd_counts() {
    std::vector<int> n(HERDS.size(), 0);
    for (const auto& h : sc.animals()) {
      int i = herd_of(h->position());
      EXPECT_GE(i, 0) << "animal outside every herd at " << h->position().x << "," << h->position().z;
      // A stray animal has index -1: it fails the test above and must not be used to index the
      // counts.
      if (i >= 0) ++n[i];
    }
    return n;
  }
};

struct BiomeKinds {
  int biome;
  std::set<std::string> kinds;
};

TEST_F(PopulationTest, ChunkAnimalsWearTheirBiomesKindsAndComeBackTheSameOnRebuild) {
  const BiomeKinds cases[] = {{B_FOREST, {"sheep", "chicken", "goat"}},
                              {B_PLAINS, {"cow", "sheep", "goat"}},
                              {B_DESERT, {"camel", "goat"}},
                              {B_SNOW, {"goat", "sheep"}}};
  for (const BiomeKinds& bc : cases) {
    SCOPED_TRACE(biome_name(bc.biome));
    ChunkKey k = chunk_with_animals(bc.biome);
    ChunkRecord first, again;
    spawn(first, k);
    ASSERT_FALSE(first.animals.empty());
    ASSERT_LE(first.animals.size(), 2u);
    // The chunk's record and the world's list hold the same animals in the same order: the record
    // is for freeing them with the chunk, the list for everyone else.
    EXPECT_EQ(sc.animals(), first.animals);
    // Kinds and positions are copied out because the animals themselves are freed before the
    // rebuild.
    std::vector<std::pair<std::string, glm::vec3>> seen;
    for (const auto& h : first.animals) {
      Animal* a = h.get();
      ASSERT_TRUE(a);
      EXPECT_TRUE(bc.kinds.count(a->kind)) << a->kind;
      EXPECT_FALSE(a->managed);
      EXPECT_EQ(a->parent(), sc.world);
      glm::vec3 p = a->position();
      EXPECT_EQ(chunk_key(p.x, p.z), k);
      EXPECT_NEAR(p.y, sc.world->height_at(p.x, p.z), 1e-3);
      EXPECT_GE(p.y, 1.5f);
      EXPECT_LE(p.y, 160.0f);
      seen.push_back({a->kind, p});
    }
    clear_animals();
    spawn(again, k);
    ASSERT_EQ(again.animals.size(), seen.size());
    // The comparison is exact, with no tolerance: the same chunk must give the same kinds at the
    // same places in the same order.
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(again.animals[i]->kind, seen[i].first);
      EXPECT_EQ(again.animals[i]->position(), seen[i].second);
    }
    clear_animals();
  }
}

TEST_F(PopulationTest, OceanChunksBringNoAnimals) {
  ChunkRecord c;
  spawn(c, {20, 0});  // far outside the map square
  EXPECT_TRUE(c.animals.empty());
  EXPECT_TRUE(sc.animals().empty());
}

TEST_F(PopulationTest, MoreThan24LiveAnimalsStopChunksBringingAny) {
  ChunkKey k = chunk_with_animals(B_FOREST);
  const glm::dvec2 p = sc.dry();
  // The cap is tested before spawning: with 24 alive the chunk still brings its animals and the
  // total may pass 24, with 25 it brings none.
  for (int live : {24, 25}) {
    SCOPED_TRACE(live);
    for (int i = 0; i < live; ++i) sc.animal("sheep", p.x + i, p.y);
    ChunkRecord c;
    spawn(c, k);
    if (live == 24) {
      EXPECT_FALSE(c.animals.empty());
      EXPECT_EQ(sc.animals().size(), 24u + c.animals.size());
    } else {
      EXPECT_TRUE(c.animals.empty());
      EXPECT_EQ(sc.animals().size(), 25u);
    }
    clear_animals();
  }
}

TEST_F(PopulationTest, AChunkWhoseAnimalPointsAreAllLowGetsNoAnimals) {
  // The chunk has to be picked before the ground is flattened, since the search accepts only
  // chunks that bring animals. That also shows that the low ground is what keeps them away below.
  ChunkKey k = chunk_with_animals(B_PLAINS);
  // Flatten the whole chunk to 1.2 m: its biome stays, every point lies below 1.5 m.
  const double cx = CHUNK * k.cx + CHUNK / 2, cz = CHUNK * k.cz + CHUNK / 2;
  sc.world->terrain.field.pads.push_back({cx, cz, 200.0, 1.2});
  // Checks that the pad reaches 31 m from the middle on both axes, not just its centre.
  ASSERT_NEAR(sc.world->height_at(cx + 31, cz - 31), 1.2, 1e-6);
  ChunkRecord c;
  spawn(c, k);
  EXPECT_TRUE(c.animals.empty());
  EXPECT_TRUE(sc.animals().empty());
}

TEST_F(PopulationTest, FreeingAChunkFreesItsAnimalsWhereverTheyHaveWandered) {
  ChunkKey k = chunk_with_animals(B_FOREST);
  sc.world->ensure_chunk_at(CHUNK * k.cx, CHUNK * k.cz);
  ChunkRecord& c = *sc.world->terrain.streamer.chunk(k);
  ASSERT_FALSE(c.animals.empty());
  // Copies the handles, because the record that c refers to belongs to the streamer and is given
  // up with the chunk.
  std::vector<eng::Handle<Animal>> made = c.animals;
  // 200 m away the animal no longer stands where it was spawned, so it can be found through the
  // chunk's record but not by its position.
  made[0]->set_position(made[0]->position() + glm::vec3(200, 0, 0));  // wandered off
  sc.world->terrain.streamer.free_chunk(k);
  sc.end_frame();
  EXPECT_TRUE(sc.animals().empty());
  for (const auto& h : made) EXPECT_FALSE(h);
}

TEST_F(PopulationTest, FortyBulkAnimalsSpreadFivePerHerdAllManaged) {
  testing::internal::CaptureStdout();
  const int made = sc.world->populate_animals(40);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(made, 40);
  EXPECT_NE(out.find("POPULATE n=40 managed=40\n"), std::string::npos) << out;
  EXPECT_EQ(sc.world->population.animal_mgr()->count(), 40);
  // 40 animals over 8 herds make 5 in each.
  EXPECT_EQ(herd_counts(), std::vector<int>(8, 5));
  const std::set<std::string> bulk = {"sheep", "goat", "chicken", "cow", "camel"};
  for (const auto& h : sc.animals()) {
    EXPECT_TRUE(h->managed);
    EXPECT_TRUE(bulk.count(h->kind)) << h->kind;
    glm::vec3 p = h->position();
    EXPECT_NEAR(p.y, sc.world->ground_at(p.x, p.z), 1e-3);
  }
}

TEST_F(PopulationTest, ThreeBulkAnimalsAreTwoFromTheFirstHerdAndOneFromTheSecond) {
  ASSERT_EQ(sc.world->populate_animals(3), 3);
  // A small number is not spread one per herd: the first herd gets two, the second the one that is
  // left, and the others stay empty.
  EXPECT_EQ(herd_counts(), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PopulationTest, ABoughtAnimalStandsSevenMetresAheadFacingTheWayThePlayerFaces) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x, p.y);
  sc.world->focus.facing_y = 0.7f;
  // The model's yaw is half a turn away from the facing angle, and the test keeps the two
  // consistent as the code under test may read either.
  sc.world->focus.model_yaw = 0.7f + float(M_PI);
  sc.world->spawn_animal_near("camel");
  ASSERT_EQ(sc.animals().size(), 1u);
  Animal* a = sc.animals()[0].get();
  const glm::vec3 P = sc.player->global_position();
  // Forward for a facing angle f is (-sin f, -cos f) in x and z. For 0.7 that puts the animal
  // about 4.51 m toward -x and 5.35 m toward -z of the player. The height is checked separately
  // against the ground there.
  const glm::vec3 want(P.x - 7.0f * std::sin(0.7f), 0.0f, P.z - 7.0f * std::cos(0.7f));
  EXPECT_NEAR(a->position().x, want.x, 1e-4);
  EXPECT_NEAR(a->position().z, want.z, 1e-4);
  EXPECT_NEAR(a->position().y, sc.world->ground_at(want.x, want.z), 1e-4);
  EXPECT_EQ(a->kind, "camel");
  EXPECT_TRUE(a->managed);
  ASSERT_TRUE(sc.world->population.animal_mgr());
  EXPECT_EQ(sc.world->population.animal_mgr()->count(), 1);
  // Its front (-z of its frame) points along the player's facing.
  glm::vec3 front = a->global_transform().basis * glm::vec3(0, 0, -1);
  EXPECT_NEAR(front.x, -std::sin(0.7f), 1e-4);
  EXPECT_NEAR(front.z, -std::cos(0.7f), 1e-4);
}

TEST_F(PopulationTest, WithNoPlayerNothingIsBought) {
  sc.unfocus();
  // An unchanged child count shows that neither purchase added anything to the world, not even
  // under another name.
  const size_t children = sc.world->child_count();
  sc.world->spawn_animal_near("sheep");
  sc.world->spawn_car_near();
  EXPECT_TRUE(sc.animals().empty());
  EXPECT_EQ(sc.world->child_count(), children);
}

TEST_F(PopulationTest, TheCarStandsEightMetresAheadInBoxesAndWheelsWithNoCollision) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x, p.y);
  sc.world->focus.facing_y = -1.2f;
  sc.world->focus.model_yaw = -1.2f + float(M_PI);
  sc.world->spawn_car_near();
  auto* car = dynamic_cast<eng::Object3D*>(sc.world->find_child("Car"));
  ASSERT_TRUE(car);
  const glm::vec3 P = sc.player->global_position();
  EXPECT_NEAR(car->position().x, P.x - 8.0f * std::sin(-1.2f), 1e-4);
  EXPECT_NEAR(car->position().z, P.z - 8.0f * std::cos(-1.2f), 1e-4);
  EXPECT_NEAR(car->position().y, sc.world->ground_at(car->position().x, car->position().z), 1e-4);
  // The remainder folds the difference into -pi to pi, so yaws that differ by a full turn count as
  // equal.
  EXPECT_NEAR(std::remainder(car->rotation().y - (-1.2f + M_PI), 2 * M_PI), 0.0, 1e-4);
  // Three body parts come first, then the four wheels at indices 3 to 6, which the loop below
  // relies on.
  ASSERT_EQ(car->child_count(), 7u);
  EXPECT_EQ(car->find_first<eng::StaticBody>(), nullptr);
  // Wheels: axles along x, on the ground at the four corners.
  for (size_t i = 3; i < 7; ++i) {
    auto* w = dynamic_cast<eng::MeshInstance*>(car->child(i));
    ASSERT_TRUE(w && w->mesh);
    // Uses the wheel's own transform, which is relative to the car. In world space the car's yaw
    // would widen the box and spoil the sizes.
    eng::AABB box = w->mesh->aabb().transformed(w->transform.to_mat4());
    EXPECT_NEAR(box.size().x, 0.3f, 1e-4);
    EXPECT_NEAR(box.min.y, 0.0f, 0.021f);  // ten sides: a flat, not a vertex, may rest lowest
    // The absolute values let one check serve the left and right, front and rear wheels.
    EXPECT_NEAR(std::abs(box.center().x), 1.0f, 1e-4);
    EXPECT_NEAR(std::abs(box.center().z), 1.4f, 1e-4);
  }
}

TEST_F(PopulationTest, TheShopsAnimalAndCarPurchasesPlaceThemForReal) {
  const glm::dvec2 p = sc.dry();
  sc.put_player(p.x, p.y);
  HUD hud;
  hud.world = sc.world;
  // Exactly the price of both purchases together, so the money must end at 0.
  hud.money = 650;
  hud._buy_animal("chicken");
  hud._buy_car();
  EXPECT_EQ(hud.money, 0);
  // The car is not an animal: the list holds the chicken alone, and the car is looked up by name
  // among the world's children.
  ASSERT_EQ(sc.animals().size(), 1u);
  EXPECT_EQ(sc.animals()[0]->kind, "chicken");
  EXPECT_TRUE(sc.world->find_child("Car"));
}

}  // namespace
}  // namespace jz::test
