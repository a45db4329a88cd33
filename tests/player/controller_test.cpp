// The character controller through the real physics on the real island terrain.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "hud/hud.h"
#include "tests/player/player_rig.h"

namespace jz::test {
namespace {

// Drives the player through whole physics ticks on the real terrain and compares speeds, heights,
// health and posted events with the controller's constants. Most cases first call land(), which
// leaves a spawned player on the ground, then place the body, add boxes or set input. Flat
// platforms take the terrain's slope out of cases that measure speed, slopes or the camera. Guards
// such as _fix_sinking and the camera update are also called directly, so one call can be judged
// without the rest of the tick. Several cases assert facts about the terrain first, so that
// changed terrain fails there and not as a controller error.
constexpr float TICK = 1.0f / 60.0f;

TEST(PlayerController, FirstTickSpawnsAtTheStartAndLands) {
  PlayerRig r;
  r.tick();
  EXPECT_TRUE(r.player->started);
  EXPECT_NEAR(r.player->spawn_pos.x, r.world->start_xz.x, 1e-3);
  // start_xz is a two-component vector, so its y holds world z.
  EXPECT_NEAR(r.player->spawn_pos.z, r.world->start_xz.y, 1e-3);
  r.land();
  EXPECT_TRUE(r.player->is_on_floor());
  EXPECT_NEAR(r.pos().y, r.ground(), 0.3f);
}

TEST(PlayerController, NoWorldNoMovement) {
  PlayerRig r;
  r.player->world = nullptr;
  glm::vec3 before = r.pos();
  r.player->set_move(0.0f, 1.0f);
  r.tick(30);
  // Exact equality is meant: without a world not even gravity may move the body.
  EXPECT_EQ(r.pos(), before);
  EXPECT_FALSE(r.player->started);
}

TEST(PlayerController, JumpVerticalSpeedSequence) {
  PlayerRig r;
  r.land();
  float y0 = r.pos().y;
  r.player->jump();
  r.tick();
  EXPECT_FALSE(r.player->jump_q);
  // The takeoff tick sets the full speed and takes no gravity off. From then on each tick
  // subtracts GRAVITY * TICK; with 8.6 and 24 that is 0.4 a tick, so 3.8 m/s remain after twelve.
  EXPECT_NEAR(r.player->vel.y, JUMP_SPEED, 1e-3);
  for (int k = 1; k <= 12; ++k) {
    r.tick();
    EXPECT_NEAR(r.player->vel.y, JUMP_SPEED - GRAVITY * TICK * k, 1e-3) << "tick " << k;
  }
  float peak = r.pos().y;
  for (int k = 0; k < 90 && !r.player->is_on_floor(); ++k) {
    r.tick();
    peak = std::max(peak, r.pos().y);
  }
  // The ideal height v * v / (2 g) is 73.96 / 48 = 1.54 m; the tolerance allows for moving in
  // whole ticks.
  EXPECT_NEAR(peak - y0, JUMP_SPEED * JUMP_SPEED / (2.0f * GRAVITY), 0.1f);
  EXPECT_TRUE(r.player->is_on_floor());
}

TEST(PlayerController, MidAirJumpIsDroppedAndHeldSpaceJumpsOnEveryLanding) {
  PlayerRig r;
  r.land();
  r.player->jump();
  r.tick(10);
  ASSERT_FALSE(r.player->is_on_floor());
  r.player->jump();
  r.tick();
  // The request is cleared on the tick that reads it, even in the air. If it stayed set, the
  // player would jump again on touching down.
  EXPECT_FALSE(r.player->jump_q);
  // A jump lasts about 43 ticks, so the player is surely down after 60 more.
  r.tick(60);
  ASSERT_TRUE(r.player->is_on_floor());
  r.tick(5);
  EXPECT_LT(std::fabs(r.player->vel.y), 1.0f) << "the mid-air press must not jump on landing";

  eng::Input::set_key_pressed(eng::key::SPACE, true);
  int takeoffs = 0;
  for (int i = 0; i < 200; ++i) {
    float before = r.player->vel.y;
    r.tick();
    // Counts the tick on which the speed leaps from resting or falling to nearly JUMP_SPEED. Later
    // ticks of the same jump start above 1 and are not counted again.
    if (r.player->vel.y > JUMP_SPEED - 0.5f && before < 1.0f) ++takeoffs;
  }
  // One jump lasts about 2 * 8.6 / 24 = 0.72 s, so 200 ticks hold four or five.
  EXPECT_GE(takeoffs, 4);
  EXPECT_LE(takeoffs, 5);
}

// Lands with the given speed on the last tick before touching down.
void land_at_speed(PlayerRig& r, float vy) {
  glm::vec3 p = r.pos();
  // The body must cover these 0.15 m within one tick, so the helper needs at least 9 m/s: a
  // landing at 10 m/s moves 0.167 m and just reaches the ground.
  r.player->set_global_position(p + glm::vec3(0.0f, 0.15f, 0.0f));
  // The tick subtracts gravity before the landing is judged, so it is added here in advance. For
  // vy = -10 the body starts at -9.6 and touches down at -10.
  r.player->vel = {0.0f, vy + GRAVITY * TICK, 0.0f};
  r.tick();
}

TEST(PlayerController, FallDamageByLandingSpeed) {
  struct Case {
    float vy, hp_after;
  };
  // Damage starts above 19 m/s and costs 4 health per further m/s: 20 gives 4, 30 gives 11 * 4 =
  // 44.
  for (Case c : {Case{-10.0f, 100.0f}, Case{-19.0f, 100.0f}, Case{-20.0f, 96.0f}, Case{-30.0f, 56.0f}}) {
    PlayerRig r;
    r.land();
    land_at_speed(r, c.vy);
    EXPECT_TRUE(r.player->is_on_floor()) << c.vy;
    EXPECT_NEAR(r.player->hp, c.hp_after, 1e-3) << c.vy;
  }
}

TEST(PlayerController, DeadlyLandingRespawnsOnTheSameTick) {
  PlayerRig r;
  r.land();
  // Moves the spawn point away from the landing spot, so that a respawn can be told from simply
  // staying there.
  r.player->spawn_pos = r.pos() + glm::vec3(6.0f, 2.0f, -4.0f);
  // (44 - 19) * 4 = 100, exactly the full health, so reaching zero already counts as death.
  land_at_speed(r, -44.0f);
  EXPECT_FLOAT_EQ(r.player->hp, MAX_HP);
  EXPECT_NEAR(r.pos().x, r.player->spawn_pos.x, 1e-3);
  EXPECT_NEAR(r.pos().z, r.player->spawn_pos.z, 1e-3);
  EXPECT_EQ(r.player->vel, glm::vec3(0.0f));
}

TEST(PlayerController, FarBelowTheWorldComesBackOnTheGround) {
  // The guards run before the -70 m check: over land the sinking guard lifts the body onto
  // the ground, over the sea the hard floor (sea level counts as ground 0) does; either way
  // the player keeps its health and never reaches the respawn.
  PlayerRig r;
  r.land();
  glm::vec3 p = r.pos();
  r.player->set_global_position({p.x, -75.0f, p.z});
  r.tick();
  EXPECT_NEAR(r.pos().y, r.ground() + 0.06f, 0.05f);
  // The two counters tell which guard acted, which the height alone would not show.
  EXPECT_EQ(r.player->sunk_frames, 1);
  EXPECT_EQ(r.player->hard_floor_fixes, 0);

  r.player->set_global_position({0.0f, -75.0f, 1000.0f});
  r.tick();
  // The hard floor puts the body 1.2 m above sea level, out where the sea bed is far below.
  EXPECT_NEAR(r.pos().y, 1.2f, 0.05f);
  EXPECT_EQ(r.player->hard_floor_fixes, 1);
  EXPECT_FLOAT_EQ(r.player->hp, MAX_HP);
}

TEST(PlayerController, RespawnRestoresHealthAtTheSpawnPoint) {
  PlayerRig r;
  r.land();
  // Health and speed start away from their reset values, so that each must really be written.
  r.player->hp = 12.0f;
  r.player->vel = {3.0f, -5.0f, 1.0f};
  r.player->respawn();
  EXPECT_FLOAT_EQ(r.player->hp, MAX_HP);
  EXPECT_EQ(r.player->vel, glm::vec3(0.0f));
  EXPECT_NEAR(glm::distance(r.pos(), r.player->spawn_pos), 0.0f, 1e-4);
}

TEST(PlayerController, FloatsNearOneMetreInDeepWater) {
  PlayerRig r;
  r.land();
  ASSERT_LT(r.world->height_at(0.0, 1000.0), -8.0);
  r.player->set_global_position({0.0f, 0.2f, 1000.0f});
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 600; ++i) {
    r.tick();
    // The first five seconds are left out, because the body starts too low and bobs before it
    // settles.
    if (i > 300) lo = std::min(lo, r.pos().y), hi = std::max(hi, r.pos().y);
  }
  EXPECT_TRUE(r.player->swimming);
  EXPECT_GT(lo, 0.9f);
  EXPECT_LT(hi, 1.12f);
}

TEST(PlayerController, WalksOnADryShoreWhoseHeightFieldDipsUnderTheSea) {
  PlayerRig r;
  r.land();
  const float x = -0.7f, z = 439.0f;
  // The near field and the chunks must be built for this spot before the player is placed, since
  // land() prepared the terrain around the start.
  r.world->terrain.update_near_field(x, z);
  r.build_chunks_around(x, z);
  ASSERT_LT(r.world->height_at(x, z), SEA_Y) << "the test needs a height field under the sea";
  ASSERT_GT(r.world->terrain.walkable_at(x, z), SEA_Y + 0.1) << "and a dry drawn shore";
  r.place(x, z, 0.05f);
  for (int i = 0; i < 60; ++i) {
    r.tick();
    // Checked on each tick, as a single tick of swimming would be enough to lift or slow a walker.
    ASSERT_FALSE(r.player->swimming) << "tick " << i;
  }
  // Standing on the sand, well below where a swimmer floats (about 1 m).
  EXPECT_LT(r.pos().y, 0.75f);
  EXPECT_TRUE(r.player->is_on_floor());
}

TEST(PlayerController, SwimJumpNeedsNoFloor) {
  PlayerRig r;
  r.land();
  r.player->set_global_position({0.0f, 0.8f, 1000.0f});
  // Half a second in the water lets the player enter the swimming state before the jump is asked
  // for.
  r.tick(30);
  r.player->jump();
  r.tick();
  EXPECT_TRUE(r.player->swimming);
  EXPECT_NEAR(r.player->vel.y, SWIM_JUMP_SPEED, 1e-3);
}

TEST(PlayerController, SinkingGuardLiftsABuriedBody) {
  PlayerRig r;
  r.land();
  glm::vec3 p = r.pos();
  float g = r.ground();
  r.player->set_global_position({p.x, g - 1.5f, p.z});
  r.player->vel.y = -3.0f;
  r.player->_fix_sinking();
  EXPECT_NEAR(r.pos().y, g + 0.06f, 0.3f);
  // The fall speed is cleared along with the lift; otherwise the next tick would push the body
  // back into the ground.
  EXPECT_EQ(r.player->vel.y, 0.0f);
  EXPECT_EQ(r.player->sunk_frames, 1);
  r.player->_fix_sinking();  // standing on the surface now
  // One call that finds the body above ground resets the count, so only an unbroken run of sunk
  // ticks adds up.
  EXPECT_EQ(r.player->sunk_frames, 0);
}

TEST(PlayerController, SinkingGuardBuildsAMissingChunk) {
  PlayerRig r;
  r.land();
  // Five chunks away lies outside what has been built around the player; the two assertions
  // confirm land without a chunk.
  glm::vec3 far = r.pos() + glm::vec3(5.0f * float(CHUNK), 0.0f, 0.0f);
  ASSERT_GT(r.world->ground_at(far.x, far.z), 0.01) << "the test needs land there";
  ASSERT_FALSE(r.world->has_chunk_at(far.x, far.z));
  r.place(far.x, far.z, 0.0f);
  r.player->_fix_sinking();
  // The chunk exists as soon as the call returns, so the body has ground on the next tick.
  EXPECT_TRUE(r.world->has_chunk_at(far.x, far.z));
}

TEST(PlayerController, SinkingGuardLeavesSeaAndShoreAlone) {
  PlayerRig r;
  r.land();
  // Shore: bisect from the start toward the open sea for a point just above sea level, in
  // the first direction whose coast runs down to the water instead of breaking off in a cliff.
  glm::dvec2 land, sea;
  for (int k = 0; k < 24; ++k) {
    // 0.2618 rad is 15 degrees, so 24 directions go once around the island.
    double a = k * 0.2618;
    land = r.world->start_xz;
    sea = glm::dvec2(1000.0 * std::cos(a), 1000.0 * std::sin(a));
    // Each step halves the gap and keeps land above 0.005 and moves sea only to points at or below
    // it. After 60 steps the two points lie practically on either side of that height.
    for (int i = 0; i < 60; ++i) {
      glm::dvec2 mid = (land + sea) * 0.5;
      (r.world->height_at(mid.x, mid.y) > 0.005 ? land : sea) = mid;
    }
    // On a gentle coast the land point is barely above 0.005 and passes. At a cliff the height
    // leaps past 0.01 between the two points, and the next direction is tried.
    if (r.world->ground_at(land.x, land.y) <= 0.01) break;
  }
  for (glm::dvec2 at : {sea, land}) {
    ASSERT_LE(r.world->ground_at(at.x, at.y), 0.01);
    glm::vec3 buried(float(at.x), -0.8f, float(at.y));
    r.player->set_global_position(buried);
    r.player->_fix_sinking();
    // The position must be exactly the same: being 0.8 m under sea level is normal for a swimmer
    // and must not count as sinking.
    EXPECT_EQ(r.pos(), buried);
    EXPECT_EQ(r.player->sunk_frames, 0);
  }
}

TEST(PlayerController, KeptSinkingRespawnsAfter120Ticks) {
  PlayerRig r;
  r.land();
  r.player->spawn_pos = r.pos() + glm::vec3(3.0f, 1.0f, 0.0f);
  glm::vec3 p = r.pos();
  float g = r.ground();
  for (int i = 0; i < SUNK_TICKS_RESPAWN; ++i) {
    // Each call lifts the body out, so it has to be buried again to keep the run of sunk ticks
    // unbroken.
    r.player->set_global_position({p.x, g - 1.5f, p.z});
    r.player->_fix_sinking();
  }
  EXPECT_EQ(r.player->sunk_frames, SUNK_TICKS_RESPAWN);
  r.player->set_global_position({p.x, g - 1.5f, p.z});
  // The count has reached the limit but not passed it; this one further call respawns the player
  // and starts the count at zero.
  r.player->_fix_sinking();
  EXPECT_EQ(r.player->sunk_frames, 0);
  EXPECT_NEAR(glm::distance(r.pos(), r.player->spawn_pos), 0.0f, 1e-4);
}

TEST(PlayerController, OverhangWithinReachLiftsThePlayerOntoIt) {
  PlayerRig r;
  r.land();
  glm::vec3 p = r.pos();
  // A slab whose top lies 2 m above the feet: the guard's ray starts 4 m up and finds it.
  r.add_box(p + glm::vec3(0.0f, 1.8f, 0.0f), {3.0f, 0.2f, 3.0f});
  r.player->_fix_sinking();
  // Slab centre 1.8 plus half thickness 0.2 gives a top at 2.0 m, and the guard adds its 0.06 m.
  EXPECT_NEAR(r.pos().y, p.y + 2.0f + 0.06f, 0.01f);
}

TEST(PlayerController, CameraPitchStopsAtItsLimits) {
  PlayerRig r;
  r.land();
  r.player->look_in = {0.0f, 5.0f};
  r.player->_update_camera(0.016);
  EXPECT_FLOAT_EQ(r.player->cam_pitch, CAM_PITCH_MIN);
  // The look input is used up by the update; left in place it would turn the camera again on the
  // next one.
  EXPECT_EQ(r.player->look_in, glm::vec2(0.0f));
  r.player->look_in = {0.0f, -5.0f};
  r.player->_update_camera(0.016);
  EXPECT_FLOAT_EQ(r.player->cam_pitch, CAM_PITCH_MAX);
}

TEST(PlayerController, LookingAroundHoldsTheSwingBehindFor07Seconds) {
  PlayerRig r;
  r.land();
  r.player->set_move(1.0f, 0.0f);  // to the camera's right: the camera wants to swing behind
  r.tick(20);
  r.player->look_in = {0.3f, 0.0f};
  r.tick();
  float yaw = r.player->cam_yaw;
  // Together with the tick that read the look input these are 41 ticks, just inside the hold. Four
  // more make 45, or 0.75 s, which is past it.
  r.tick(40);  // 0.68 s into the hold
  EXPECT_FLOAT_EQ(r.player->cam_yaw, yaw);
  r.tick(4);
  EXPECT_NE(r.player->cam_yaw, yaw);
}

TEST(PlayerController, CameraSitsInFrontOfAWallBehindThePlayer) {
  PlayerRig r;
  r.land();
  float top = r.add_platform();
  glm::vec3 p = r.pos();
  // Camera yaw 0 puts the camera toward +z; a wall 3 m behind the player blocks it.
  r.add_box({p.x, top + 2.0f, p.z + 3.2f}, {4.0f, 3.0f, 0.2f});
  r.player->cam_yaw = 0.0f;
  r.player->cam_pitch = 0.0f;
  // A single short update must be enough: the camera pulls in at once, so the wall never comes
  // between it and the player.
  r.player->_update_camera(0.016);
  glm::vec3 target = r.pos() + glm::vec3(0.0f, 1.72f, 0.0f);
  glm::vec3 c = r.player->cam->global_position();
  EXPECT_NEAR(c.z, p.z + 3.0f - CAM_SPHERE_RADIUS, 0.02f);
  EXPECT_NEAR(c.x, target.x, 1e-3);
  EXPECT_NEAR(c.y, target.y, 1e-3);
}

TEST(PlayerController, WallStopsASprintingCharacter) {
  PlayerRig r;
  r.land();
  r.add_platform();
  glm::vec3 p = r.pos();
  // A wall 5 cm thick across the way, 4 m ahead.
  r.add_box(p + glm::vec3(4.0f, 1.5f, 0.0f), {0.025f, 1.5f, 4.0f});
  eng::Input::set_key_pressed(eng::key::LCTRL, true);
  r.walk_toward_plus_x();
  r.tick(240);
  float travelled = r.pos().x - p.x;
  EXPECT_GT(travelled, 3.0f);
  // The near face is at 3.975 m and the body stops one radius before it, with 2 cm of slack. The
  // lower bound above shows that the player really ran up to the wall.
  EXPECT_LT(travelled, 4.0f - 0.025f - CAPSULE_RADIUS + 0.02f);
}

TEST(PlayerController, SlopesUpTo49DegreesAreClimbedSteeperOnesAreNot) {
  struct Case {
    float deg;
    bool climbs;
  };
  for (Case c : {Case{35.0f, true}, Case{47.0f, true}, Case{52.0f, false}, Case{60.0f, false}}) {
    PlayerRig r;
    r.land();
    float top = r.add_platform();
    glm::vec3 p = r.pos();
    float a = glm::radians(c.deg), len = 9.0f;
    // A ramp rising toward +x whose top surface starts at the platform 1.5 m ahead.
    glm::vec3 centre(p.x + 1.5f + std::cos(a) * len / 2.0f + 0.25f * std::sin(a),
                     top + std::sin(a) * len / 2.0f - 0.25f * std::cos(a), p.z);
    // The centre is half the length up the slope and half the thickness down along the face's
    // normal. This puts the lower edge of the top face exactly on the platform, so there is no
    // step to climb first.
    r.add_box(centre, {len / 2.0f, 0.25f, 3.0f}, {0.0f, 0.0f, a});
    eng::Input::set_key_pressed(eng::key::LSHIFT, true);
    r.walk_toward_plus_x();
    float climbed = 0.0f;
    for (int i = 0; i < 150; ++i) {
      r.tick();
      // Keeps the highest point reached, as the player may slide back or run off the end of the
      // ramp.
      climbed = std::max(climbed, r.pos().y - top);
    }
    if (c.climbs)
      EXPECT_GT(climbed, 2.0f) << c.deg << " degrees";
    else
      EXPECT_LT(climbed, 0.6f) << c.deg << " degrees";
  }
}

TEST(PlayerController, SpeedsByGaitStanceAndHalfStick) {
  struct Case {
    int key;
    Stance stance;
    float stick;
    float speed;
  };
  const Case cases[] = {
      {0, Stance::standing, 1.0f, WALK_SPEED},
      {eng::key::LSHIFT, Stance::standing, 1.0f, RUN_SPEED},
      {eng::key::LCTRL, Stance::standing, 1.0f, SPRINT_SPEED},
      {eng::key::LSHIFT, Stance::seated, 1.0f, RUN_SPEED * 0.5f},
      {eng::key::LSHIFT, Stance::lying, 1.0f, RUN_SPEED * 0.25f},
      {eng::key::LSHIFT, Stance::lowered, 1.0f, RUN_SPEED * 0.8f},
      {0, Stance::standing, 0.5f, WALK_SPEED * 0.5f},
  };
  for (const Case& c : cases) {
    PlayerRig r;
    r.land();
    r.add_platform();
    if (c.key) eng::Input::set_key_pressed(c.key, true);
    // Sets the field directly, since set_stance toggles and reacts to the stance already held.
    r.player->stance = c.stance;
    r.walk_toward_plus_x();
    // Must follow walk_toward_plus_x, so that the stick strength of the case is the one in force.
    r.player->set_move(0.0f, c.stick);
    r.tick(10);
    EXPECT_NEAR(glm::length(glm::vec2(r.player->vel.x, r.player->vel.z)), c.speed, 1e-3)
        << "stance " << int(c.stance) << " stick " << c.stick;
    EXPECT_NEAR(r.player->move_speed_now, c.speed / c.stick, 1e-3);  // the gait's speed, not the stick's
  }
}

TEST(PlayerController, StanceTogglesBackToStanding) {
  PlayerRig r;
  r.player->set_stance(Stance::seated);
  EXPECT_EQ(r.player->stance, Stance::seated);
  r.player->set_stance(Stance::lying);
  EXPECT_EQ(r.player->stance, Stance::lying);
  r.player->set_stance(Stance::lying);
  EXPECT_EQ(r.player->stance, Stance::standing);
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

TEST(PlayerController, HudRunBandAndDamageFlash) {
  PlayerRig r;
  HUD* hud = r.scene->add(std::make_unique<HUD>());
  hud->player = r.player;
  hud->world = r.world;
  r.land();
  r.add_platform();
  // The bands go round from walking to running to sprinting, so two steps from the start reach
  // sprinting.
  hud->_cycle_band();
  hud->_cycle_band();  // the band the HUD pushes down: sprint
  r.walk_toward_plus_x();
  r.tick(10);
  EXPECT_NEAR(r.player->move_speed_now, SPRINT_SPEED, 1e-4);
  hud->_cycle_band();
  hud->_cycle_band();  // past walking, back to running
  r.tick(2);
  EXPECT_NEAR(r.player->move_speed_now, RUN_SPEED, 1e-4);

  r.player->set_move(0.0f, 0.0f);
  // Half a second lets the player stop and any earlier flash fade, so that a later flash can come
  // only from the landing.
  r.tick(30);
  ASSERT_LT(hud->flash->modulate.a, 0.01f);
  land_at_speed(r, -25.0f);
  r.tree.step(0.05);
  // (25 - 19) * 4 = 24 health lost.
  EXPECT_NEAR(r.player->hp, 76.0f, 1e-3);
  EXPECT_GT(hud->flash->modulate.a, 0.2f) << "the landing flashes the damage overlay";
}

// What the player posts for the layers above, in the order it happened.
std::vector<GameEvent> drained(World& w) {
  std::vector<GameEvent> out;
  // Draining empties the queue, so each call returns only what was posted since the last one.
  w.events.drain([&](const auto& e) { out.push_back(e); });
  return out;
}

TEST(PlayerController, FallDamageAndRespawnPostAHurtEach) {
  PlayerRig r;
  r.land();
  // Discards what spawning and landing posted, so that the counts below belong to the fall alone.
  drained(*r.world);
  land_at_speed(r, -30.0f);
  std::vector<GameEvent> events = drained(*r.world);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<Hurt>(events[0]));
  EXPECT_NEAR(std::get<Hurt>(events[0]).amount, 44.0f, 1e-3);
  r.player->respawn();
  events = drained(*r.world);
  // A respawn posts a Hurt of its own, even though it restores health.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<Hurt>(events[0]));
  r.tick(10);
  EXPECT_TRUE(r.world->events.empty()) << "standing still posts nothing";
}

TEST(PlayerController, EveryTickTellsTheWorldWhichWayBodyAndModelFace) {
  PlayerRig r;
  r.land();
  r.walk_toward_plus_x();
  r.tick(30);
  EXPECT_FLOAT_EQ(r.world->focus.facing_y, r.player->facing_y);
  EXPECT_FLOAT_EQ(r.world->focus.model_yaw, r.player->model_rot.y);
  // The model is turned by pi against facing_y and sways while walking, so the two values must be
  // passed on separately.
  EXPECT_NE(r.world->focus.model_yaw, r.player->facing_y + float(M_PI)) << "the walk sways the model's yaw";
  r.player->remove_child(r.player->model);
  r.player->model = nullptr;
  r.player->facing_y = 0.5f;
  // With the stick released the tick does not turn the body, and the facing of 0.5 set above
  // survives it.
  r.player->set_move(0.0f, 0.0f);
  r.tick();
  EXPECT_FLOAT_EQ(r.world->focus.facing_y, 0.5f);
  EXPECT_FLOAT_EQ(r.world->focus.model_yaw, 0.5f + float(M_PI))
      << "without a model, the facing turned around";
}

}  // namespace
}  // namespace jz::test
