// Weapons and attacks: statistics by key, the meshes in the hand, the swing's single hit
// through the world's chop (with or without a body to show it), the landed hit reaching the
// HUD, arrows, and the HUD's purchases equipping for real.
// The pictures of the body holding each weapon go to $TMPDIR (default /tmp) as weapon_<key>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "hud/hud.h"
#include "player/body_tables.h"
#include "tests/player/player_rig.h"
#include "tests/support/offscreen_gl.h"

namespace jz::test {
namespace {

constexpr double TICK = 1.0 / 60.0;

std::vector<eng::MeshInstance*> weapon_parts(Player* p) {
  std::vector<eng::MeshInstance*> out;
  for (const auto& c : p->weapon_node->children())
    if (auto* mi = dynamic_cast<eng::MeshInstance*>(c.get())) out.push_back(mi);
  return out;
}

eng::MeshInstance* part(Player* p, const std::string& name) {
  for (eng::MeshInstance* mi : weapon_parts(p))
    if (mi->name() == name) return mi;
  return nullptr;
}

eng::Texture* texture_of(eng::MeshInstance* mi) {
  auto* m = dynamic_cast<eng::StandardMaterial*>(mi->material_override.get());
  return m ? m->albedo_texture.get() : nullptr;
}

// The player standing on a level platform, facing -z, with the world's target lists
// emptied so only the targets a test stages can be struck.
struct SwingRig : PlayerRig {
  HUD* hud = nullptr;

  SwingRig() {
    land();
    add_platform();
    world->forest.trees.clear();
    world->forest.rocks.clear();
    world->population.animals.clear();
    player->facing_y = 0.0f;
    hud = scene->add(std::make_unique<HUD>());
    hud->player = player;
    hud->world = world;
  }

  glm::vec3 ahead() const { return {-std::sin(player->facing_y), 0.0f, -std::cos(player->facing_y)}; }

  // A tree whose foot stands level with the player's feet, d metres off along dir.
  std::shared_ptr<TreeRecord> add_tree(float d, glm::vec3 dir, double s = 1.0) {
    auto t = std::make_shared<TreeRecord>();
    t->pos = pos() + dir * d;
    t->s = s;
    t->key = {1 << 20, 1 << 20};  // no chunk built for it
    world->forest.trees.push_back(t);
    return t;
  }
  std::shared_ptr<TreeRecord> add_tree(float d) { return add_tree(d, ahead()); }

  // Ticks until the swing ends (at most 2 s), then lets one frame pass so the HUD takes
  // the swing's result; returns the tick numbers, from 1, on which the target lost hit points.
  std::vector<int> swing(const std::shared_ptr<TreeRecord>& t) {
    std::vector<int> hits;
    player->attack();
    double hp = t->hp;
    for (int i = 1; i <= 120 && player->attacking; ++i) {
      tick();
      if (t->hp != hp) hits.push_back(i);
      hp = t->hp;
    }
    tree.step(0.0);
    return hits;
  }
};

// ---- statistics ----

struct StatsCase {
  const char* key;
  double reach, dmg, dur;
};

class WeaponStatsByKey : public testing::TestWithParam<StatsCase> {};

TEST_P(WeaponStatsByKey, KeyFightsWithItsBaseRow) {
  PlayerRig r;
  const StatsCase& c = GetParam();
  r.player->equip(c.key);
  EXPECT_EQ(r.player->weapon, c.key);
  const WeaponStats& s = r.player->_weapon_stats();
  EXPECT_DOUBLE_EQ(s.reach, c.reach);
  EXPECT_DOUBLE_EQ(s.dmg, c.dmg);
  EXPECT_DOUBLE_EQ(s.dur, c.dur);
}

// Variants never change statistics; both axes fight like the pickaxe; unknown bases and a
// leading "_" fight bare-handed.
INSTANTIATE_TEST_SUITE_P(
    Keys, WeaponStatsByKey,
    testing::Values(StatsCase{"", 2.0, 0.75, 0.35}, StatsCase{"spear", 4.4, 1.6, 0.5},
                    StatsCase{"spear_s", 4.4, 1.6, 0.5}, StatsCase{"sword_w", 3.0, 1.5, 0.34},
                    StatsCase{"sword_s", 3.0, 1.5, 0.34}, StatsCase{"pickaxe", 2.7, 2.2, 0.55},
                    StatsCase{"axe_w", 2.7, 2.2, 0.55}, StatsCase{"axe_s", 2.7, 2.2, 0.55},
                    StatsCase{"knife", 1.9, 0.9, 0.24}, StatsCase{"mace", 3.2, 3.0, 0.62},
                    StatsCase{"bow", 34.0, 2.4, 0.45}, StatsCase{"hammer", 2.0, 0.75, 0.35},
                    StatsCase{"_sword", 2.0, 0.75, 0.35}));

TEST(WeaponKey, BaseAndVariant) {
  EXPECT_EQ(weapon_base("sword_s"), "sword");
  EXPECT_EQ(weapon_variant("sword_s"), "s");
  EXPECT_EQ(weapon_variant("sword_w"), "w");
  EXPECT_EQ(weapon_variant("sword"), "w");
  EXPECT_EQ(weapon_base("_s"), "_s");
  EXPECT_EQ(weapon_variant("_s"), "w");
}

// ---- meshes in the hand ----

struct MeshCase {
  const char* key;
  std::vector<std::string> parts;  // the shaft first
};

class WeaponMeshByKey : public testing::TestWithParam<MeshCase> {};

TEST_P(WeaponMeshByKey, EquipBuildsTheBaseParts) {
  PlayerRig r;
  r.player->equip(GetParam().key);
  std::vector<std::string> names;
  for (eng::MeshInstance* mi : weapon_parts(r.player)) names.push_back(mi->name());
  EXPECT_EQ(names, GetParam().parts);
  eng::MeshInstance* shaft = part(r.player, "Shaft");
  ASSERT_TRUE(shaft);
  const bool spear = weapon_base(GetParam().key) == "spear";
  EXPECT_NEAR(shaft->mesh->aabb().size().z, spear ? 2.6f : 1.5f, 1e-4);
  EXPECT_NEAR(shaft->position().z, spear ? -1.0f : -0.55f, 1e-6);
  EXPECT_EQ(texture_of(shaft), eng::load_texture("ui/tex_wood.png").get());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WeaponMeshByKey,
    testing::Values(MeshCase{"spear_w", {"Shaft", "Tip"}}, MeshCase{"sword_s", {"Shaft", "Blade", "Guard"}},
                    MeshCase{"knife", {"Shaft", "Blade", "Guard"}},
                    MeshCase{"mace", {"Shaft", "Head", "Spike", "Spike", "Spike", "Spike"}},
                    MeshCase{"bow", {"Shaft", "Limb", "String"}}, MeshCase{"axe_w", {"Shaft", "Head"}},
                    MeshCase{"axe_s", {"Shaft", "Head"}},
                    MeshCase{"pickaxe", {"Shaft", "Bar", "FrontSpike", "BackSpike"}},
                    MeshCase{"hammer", {"Shaft"}}));

TEST(WeaponMesh, VariantPicksTheBladeStuff) {
  PlayerRig r;
  eng::Texture* wood = eng::load_texture("ui/tex_wood.png").get();
  eng::Texture* stone = eng::load_texture("ui/tex_stone.png").get();
  ASSERT_NE(wood, stone);
  r.player->equip("sword_s");
  EXPECT_EQ(texture_of(part(r.player, "Blade")), stone);
  EXPECT_EQ(texture_of(part(r.player, "Guard")), wood);
  r.player->equip("sword_w");
  EXPECT_EQ(texture_of(part(r.player, "Blade")), wood);
  r.player->equip("spear_s");
  EXPECT_EQ(texture_of(part(r.player, "Tip")), stone);
  r.player->equip("spear");
  EXPECT_EQ(texture_of(part(r.player, "Tip")), wood);
}

TEST(WeaponMesh, PickaxeSpikesPointAlongTheWeapon) {
  PlayerRig r;
  r.player->equip("pickaxe");
  // The front spike's apex reaches past the bar toward -z, the back one toward +z.
  auto tip_z = [&](const char* name, bool toward_minus) {
    eng::MeshInstance* mi = part(r.player, name);
    eng::AABB box = mi->mesh->aabb().transformed(mi->transform.to_mat4());
    return toward_minus ? box.min.z : box.max.z;
  };
  EXPECT_NEAR(tip_z("FrontSpike", true), -1.4f - 0.17f, 1e-4);
  EXPECT_NEAR(tip_z("BackSpike", false), -1.12f + 0.08f, 1e-4);
  eng::MeshInstance* bar = part(r.player, "Bar");
  EXPECT_NEAR(bar->mesh->aabb().transformed(bar->transform.to_mat4()).size().x, 0.3f, 1e-4)
      << "the bar lies across";
}

TEST(WeaponMesh, EmptyKeyRemovesTheWeaponAndReturnsToBareHands) {
  PlayerRig r;
  r.player->equip("mace");
  ASSERT_EQ(weapon_parts(r.player).size(), 6u);
  r.player->equip("");
  EXPECT_TRUE(weapon_parts(r.player).empty());
  EXPECT_DOUBLE_EQ(r.player->_weapon_stats().dmg, 0.75);
  EXPECT_DOUBLE_EQ(r.player->_weapon_stats().reach, 2.0);
}

TEST(WeaponMesh, UnknownKeyLogsAndShowsOnlyAShaft) {
  PlayerRig r;
  testing::internal::CaptureStdout();
  r.player->equip("trident_s");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WEAPON unknown key=trident_s base=trident"), std::string::npos) << out;
  EXPECT_EQ(weapon_parts(r.player).size(), 1u);
  testing::internal::CaptureStdout();
  r.player->equip("axe_s");
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("WEAPON unknown"), std::string::npos);
}

TEST(WeaponMesh, SkinChangeRebuildsTheWeaponOnTheNewBody) {
  PlayerRig r;
  r.player->equip("mace");
  r.player->set_skin(3);
  ASSERT_TRUE(r.player->weapon_node);
  EXPECT_EQ(r.player->weapon_node->parent(), r.player->hand.node);
  EXPECT_EQ(r.player->weapon, "mace");
  EXPECT_EQ(weapon_parts(r.player).size(), 6u);
}

TEST(WeaponMesh, AvatarBodyKeepsTheKeyAndItsStatistics) {
  PlayerRig r;
  r.player->weapon_node = nullptr;  // as with an avatar shown: no hand to hold a weapon
  r.player->equip("bow");
  EXPECT_EQ(r.player->weapon, "bow");
  EXPECT_DOUBLE_EQ(r.player->_weapon_stats().reach, 34.0);
}

// ---- the swing ----

TEST(Swing, ShoulderAngleOverTheTimeline) {
  EXPECT_FLOAT_EQ(swing_angle(0.0), 0.2f);
  EXPECT_FLOAT_EQ(swing_angle(0.35), -2.1f);
  EXPECT_FLOAT_EQ(swing_angle(1.0), 0.75f);
  EXPECT_NEAR(swing_angle(0.175), (0.2f - 2.1f) / 2.0f, 1e-6);
}

TEST(Swing, SwordHitLandsOnceOnTheFirstTickPastTheHitMoment) {
  SwingRig r;
  r.player->equip("sword_w");
  auto t = r.add_tree(1.5f);
  t->hp = 100.0;
  // 0.45 x 0.34 = 0.153 s: tick 9 is 0.150 s in, tick 10 0.167 s.
  std::vector<int> hits = r.swing(t);
  EXPECT_EQ(hits, std::vector<int>{10});
  EXPECT_DOUBLE_EQ(t->hp, 98.5);
  EXPECT_FALSE(r.player->attacking);
  EXPECT_NEAR(r.player->attack_t, 0.34, TICK + 1e-9) << "the swing ends once p reaches 1";
}

TEST(Swing, RequestsDuringASwingAreDropped) {
  SwingRig r;
  auto t = r.add_tree(1.5f);
  t->hp = 1000.0;
  for (const char* key : {"", "mace"}) {
    SCOPED_TRACE(key);
    r.player->equip(key);
    const double dur = r.player->_weapon_stats().dur;
    std::vector<int> hit_ticks;
    double hp = t->hp;
    for (int i = 1; i <= 240; ++i) {
      r.player->attack();  // hammering the button
      r.tick();
      if (t->hp != hp) hit_ticks.push_back(i);
      hp = t->hp;
    }
    ASSERT_GE(hit_ticks.size(), 3u);
    for (size_t k = 1; k < hit_ticks.size(); ++k) {
      double gap = (hit_ticks[k] - hit_ticks[k - 1]) * TICK;
      EXPECT_GE(gap, dur - 1e-9);
      EXPECT_LE(gap, dur + 2 * TICK);
    }
    while (r.player->attacking) r.tick();
  }
}

TEST(Swing, EmoteCancelsTheSwingBeforeItsHit) {
  SwingRig r;
  auto t = r.add_tree(1.5f);
  r.player->attack();
  r.tick(3);
  r.player->play_emote(Emote::wave);
  EXPECT_FALSE(r.player->attacking);
  r.tick(30);
  EXPECT_DOUBLE_EQ(t->hp, 3.0);
}

TEST(Swing, WithoutABodyTheSwingStillHitsOnceAndEnds) {
  struct Case {
    const char* key;
    int hit_tick, last_tick;  // 60 ticks a second
  };
  // Sword: hit at 0.45 x 0.34 = 0.153 s (tick 10), end at 0.34 s (tick 21); the mace at
  // 0.279 s (tick 17) and 0.62 s (tick 38).
  for (const Case& c : {Case{"sword", 10, 21}, Case{"mace", 17, 38}}) {
    SCOPED_TRACE(c.key);
    SwingRig r;
    r.player->equip(c.key);
    r.player->remove_child(r.player->model);  // no body left to animate
    r.player->model = nullptr;
    auto t = r.add_tree(1.5f);
    t->hp = 100.0;
    r.player->attack();
    std::vector<int> hits;
    int ended = 0;
    for (int i = 1; i <= 120 && !ended; ++i) {
      const double hp = t->hp;
      r.tick();
      if (t->hp != hp) hits.push_back(i);
      if (!r.player->attacking) ended = i;
    }
    EXPECT_EQ(hits, std::vector<int>{c.hit_tick});
    EXPECT_EQ(ended, c.last_tick);
  }
}

// The landed hits a swing posted, as the target's state after each.
std::vector<bool> landed_hits(World& w) {
  std::vector<bool> alive;
  w.events.drain([&](const auto& e) {
    if constexpr (std::is_same_v<std::decay_t<decltype(e)>, HitLanded>) alive.push_back(e.alive);
  });
  return alive;
}

TEST(Swing, EachHitPostsOneLandedHitWithTheTargetsState) {
  SwingRig r;
  r.player->equip("sword");  // 1.5 a hit: the second fells a tree of 3
  auto t = r.add_tree(1.5f);
  landed_hits(*r.world);
  for (bool alive_after : {true, false}) {
    r.player->attack();
    while (r.player->attacking) r.tick();
    EXPECT_EQ(landed_hits(*r.world), std::vector<bool>{alive_after});
  }
  r.player->attack();
  while (r.player->attacking) r.tick();
  EXPECT_TRUE(landed_hits(*r.world).empty()) << "a swing that finds nothing posts nothing";
}

TEST(Swing, ShoulderFollowsTheSwingAndReturnsToTheCarry) {
  SwingRig r;
  r.player->equip("sword");
  r.tick(30);
  const float carry_x = r.player->arm_r.rot.x;
  r.player->attack();
  r.tick(7);  // p = 7 / 60 / 0.34 = 0.343: near the top of the wind-up
  EXPECT_NEAR(r.player->arm_r.rot.x, swing_angle(7 * TICK / 0.34), 1e-4);
  EXPECT_NEAR(r.player->arm_r.rot.z, -0.25f * std::sin(M_PI * 7 * TICK / 0.34), 1e-4);
  while (r.player->attacking) r.tick();
  r.tick(60);
  EXPECT_NEAR(r.player->arm_r.rot.x, carry_x, 0.02f) << "the idle carry takes the arm back";
}

// ---- hits through the world ----

struct FellCase {
  const char* key;
  int swings;
};

class SwingsToFell : public testing::TestWithParam<FellCase> {};

TEST_P(SwingsToFell, TreeFallsOnTheLastSwingWithTheFelledToast) {
  SwingRig r;
  r.player->equip(GetParam().key);
  auto t = r.add_tree(1.5f);
  for (int i = 1; i <= GetParam().swings; ++i) {
    r.hud->last_toast.clear();
    EXPECT_EQ(r.swing(t).size(), 1u) << "swing " << i;
    EXPECT_EQ(t->alive, i < GetParam().swings) << "swing " << i;
    EXPECT_EQ(r.hud->last_toast, i < GetParam().swings ? "" : "t_fell") << "swing " << i;
  }
  EXPECT_FALSE(t->alive);
  r.hud->last_toast.clear();
  r.swing(t);
  EXPECT_EQ(r.hud->last_toast, "") << "a swing that finds nothing gives no feedback";
}

// Four bare-hand hits (0.75), four of the knife (0.9), two of 1.5, 2.2 and 2.4, one mace hit.
INSTANTIATE_TEST_SUITE_P(Weapons, SwingsToFell,
                         testing::Values(FellCase{"", 4}, FellCase{"knife", 4}, FellCase{"sword_s", 2},
                                         FellCase{"axe_s", 2}, FellCase{"bow", 2}, FellCase{"mace", 1}));

TEST(Hit, SwingStartsAboveTheFeetWithTheWeaponsReach) {
  // Bare hands, reach 2 + size 1; the aim point 2 m up the trunk is 0.85 m above the
  // swing's origin, so a trunk is in reach up to sqrt(3^2 - 0.85^2) = 2.88 m away.
  SwingRig r;
  auto near = r.add_tree(2.8f);
  r.swing(near);
  EXPECT_DOUBLE_EQ(near->hp, 2.25);
  r.world->forest.trees.clear();
  auto far = r.add_tree(2.95f);
  r.swing(far);
  EXPECT_DOUBLE_EQ(far->hp, 3.0);
  r.player->equip("spear");  // reach 4.4
  r.swing(far);
  EXPECT_DOUBLE_EQ(far->hp, 1.4);
}

TEST(Hit, SwingStrikesAlongTheFacing) {
  SwingRig r;
  auto east = r.add_tree(1.5f, {1, 0, 0});
  r.player->facing_y = 0.0f;  // facing -z: the tree stands 90 degrees off
  r.swing(east);
  EXPECT_DOUBLE_EQ(east->hp, 3.0);
  r.player->facing_y = -float(M_PI) / 2.0f;  // facing +x
  r.swing(east);
  EXPECT_DOUBLE_EQ(east->hp, 2.25);
}

TEST(Hit, NoWorldNoHitAndNoArrow) {
  SwingRig r;
  r.player->equip("bow");
  auto t = r.add_tree(5.0f);
  r.player->world = nullptr;
  r.player->_do_hit();
  EXPECT_DOUBLE_EQ(t->hp, 3.0);
  EXPECT_TRUE(r.player->arrows.empty());
}

// ---- arrows ----

TEST(Arrows, BowShotRegistersAtLaunchAndTheArrowFliesThenExpires) {
  SwingRig r;
  r.player->equip("bow");
  auto t = r.add_tree(30.0f);
  const glm::vec3 f = r.ahead();
  // 0.45 x 0.45 = 0.2025 s: the hit and the launch on tick 13.
  int i = 0;
  r.player->attack();
  while (r.player->arrows.empty() && i < 60) {
    r.tick();
    ++i;
  }
  EXPECT_EQ(i, 13);
  EXPECT_DOUBLE_EQ(t->hp, 0.6) << "the hit lands with the launch, before the arrow gets there";
  ASSERT_EQ(r.player->arrows.size(), 1u);
  eng::MeshInstance* arrow = r.player->arrows[0].node.get();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->parent(), r.player->parent()) << "the arrow does not move with the player";
  const glm::vec3 launch = r.pos() + glm::vec3(0, 1.15f + 0.2f, 0) + 0.8f * f;
  EXPECT_LT(glm::distance(arrow->global_position(), launch), 1e-3f);
  glm::vec3 nose = -glm::normalize(arrow->global_transform().basis[2]);
  EXPECT_GT(glm::dot(nose, f), 0.999f) << "turned to look along its flight";
  EXPECT_NEAR(arrow->mesh->aabb().size().z, 0.85f, 1e-5);

  r.tick(30);
  EXPECT_NEAR(glm::distance(arrow->global_position(), launch), 42.0f * 30 * TICK, 1e-2);
  r.tick(31);  // past 1.0 s of flight
  EXPECT_TRUE(r.player->arrows.empty());
  EXPECT_EQ(r.scene->find_child("Arrow"), nullptr) << "the expired arrow is freed";
}

TEST(Arrows, AMissStillShowsItsArrowAndOtherWeaponsLooseNone) {
  SwingRig r;
  r.player->equip("bow");
  r.swing(r.add_tree(40.0f, {0, 0, 1}));  // behind: nothing is hit
  EXPECT_EQ(r.player->arrows.size(), 1u);
  r.tick(70);
  EXPECT_TRUE(r.player->arrows.empty());
  r.player->equip("spear");
  r.swing(r.add_tree(2.0f));
  EXPECT_TRUE(r.player->arrows.empty());
}

// ---- the HUD's purchases and crafting ----

TEST(HudEquip, PurchasesAndCraftsPutTheWeaponInTheHand) {
  SwingRig r;
  r.hud->money = 1000;
  r.hud->_buy("axe_w");
  EXPECT_EQ(r.player->weapon, "axe_w");
  EXPECT_EQ(weapon_parts(r.player).size(), 2u);
  r.hud->_buy("axe_s");
  EXPECT_EQ(r.player->weapon, "axe_s");
  EXPECT_EQ(r.hud->money, 1000 - 35 - 80);
  r.hud->_buy("axe_w");  // owned already: not switched back
  EXPECT_EQ(r.player->weapon, "axe_s");
  r.hud->wood = 5;
  r.hud->craft_weapon("sword");
  EXPECT_EQ(r.player->weapon, "sword");
  EXPECT_TRUE(part(r.player, "Blade"));
  r.hud->equip("mace");  // not owned
  EXPECT_EQ(r.player->weapon, "sword");
  r.hud->equip("");
  EXPECT_EQ(r.player->weapon, "");
  EXPECT_TRUE(weapon_parts(r.player).empty());
}

TEST(HudEquip, AttackButtonStartsASwingThatHits) {
  SwingRig r;
  auto t = r.add_tree(1.5f);
  r.hud->_press(r.hud->_zone_node("attack")->rect().centre(), 0);  // a tap on the attack button
  EXPECT_TRUE(r.player->attacking);
  r.tick(30);
  EXPECT_DOUBLE_EQ(t->hp, 2.25);
}

// ---- pictures ----

int differing_pixels(const eng::Image& a, const eng::Image& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += glm::length(glm::vec3(a.get_pixel(x, y) - b.get_pixel(x, y))) > 0.08f;
  return n;
}

TEST(WeaponPictures, EachWeaponShowsInTheHand) {
  jztest::OffscreenGl& gl = jztest::OffscreenGl::shared(64, 64);
  if (!gl.ok) GTEST_SKIP() << "no GL context";
  PlayerRig r;
  r.land();
  r.add_platform();
  r.player->facing_y = 0.0f;
  r.player->cam_yaw = 1.9f;  // the right side of the body, a little in front
  r.player->cam_pitch = -0.1f;
  r.player->cam_dist = 4.8f;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp ? tmp : "/tmp";
  auto shot = [&](const std::string& name) {
    eng::Image img = gl.renderer.render_image(r.tree, 360, 480);
    img.flip_y();
    img.save_png(dir + "/weapon_" + name + ".png");
    return img;
  };
  for (const char* key : {"sword_w", "sword_s", "spear_s", "pickaxe", "axe_w", "knife", "mace", "bow"}) {
    SCOPED_TRACE(key);
    r.player->equip(key);
    r.tick(40);  // the carry settles
    const eng::Image held = shot(key);
    r.player->weapon_node->visible = false;
    const eng::Image without = shot(std::string(key) + "_hidden");
    r.player->weapon_node->visible = true;
    EXPECT_GT(differing_pixels(held, without), 300) << "the weapon shows in the picture";
  }
  r.player->equip("axe_s");
  r.player->attack();
  r.tick(9);  // the arm at the strike, just before the hit
  shot("axe_strike");
}

}  // namespace
}  // namespace jz::test

namespace jz::test {
namespace {

// ---- auto-face and target marks ----

glm::vec3 turned(float deg) {
  const float a = glm::radians(deg);  // from -z toward +x
  return {std::sin(a), 0.0f, -std::cos(a)};
}

TEST(AutoFace, AnAttackTurnsTowardATargetWithinReachAnd40Degrees) {
  struct Case {
    float deg, dist;
    bool turns;
  };
  const Case cases[] = {
      {30.0f, 1.5f, true}, {-35.0f, 2.0f, true}, {55.0f, 1.5f, false}, {30.0f, 4.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deg << " deg at " << c.dist << " m");
    SwingRig r;
    auto t = r.add_tree(c.dist, turned(c.deg));
    r.player->attack();
    const glm::vec3 to = t->pos - r.pos();
    const float toward = std::atan2(-to.x, -to.z);
    if (c.turns)
      EXPECT_NEAR(r.player->facing_y, toward, 0.02f);
    else
      EXPECT_FLOAT_EQ(r.player->facing_y, 0.0f);
  }
}

TEST(TargetMarks, TheRingMarksWhatTheNextSwingStrikes) {
  SwingRig r;
  r.tree.step(0.0);
  EXPECT_EQ(r.hud->target_kind, "");
  EXPECT_FALSE(r.hud->target_ring->visible);
  auto t = r.add_tree(1.5f);
  r.tree.step(0.0);
  EXPECT_EQ(r.hud->target_kind, "wood");
  EXPECT_TRUE(r.hud->target_ring->visible);
  // The ring sits over the trunk's aim point, in front of the player on screen.
  const eng::Rect ring = r.hud->target_ring->rect();
  EXPECT_GT(ring.size.x, 20.0f);
  EXPECT_EQ(r.swing(t).size(), 1u) << "the marked tree is the one struck";
  r.hud->_show_panel("shop");
  r.tree.step(0.0);
  EXPECT_FALSE(r.hud->target_ring->visible) << "no marks under a dialog";
}

TEST(TargetMarks, AHitFlashesShedsChipsAndShowsTheHealthBarForAFewSeconds) {
  SwingRig r;
  auto t = r.add_tree(1.5f);
  r.swing(t);  // bare hands: 0.75 of 3
  EXPECT_GT(r.hud->hit_flash_t, 0.0f);
  EXPECT_EQ(r.hud->chips.size(), 6u);
  EXPECT_TRUE(r.hud->target_bar->visible);
  EXPECT_FLOAT_EQ(r.hud->bar_frac, 0.75f);
  const float bar_w = r.hud->target_bar->rect().size.x;
  EXPECT_NEAR(r.hud->target_fill->rect().size.x, 0.75f * (bar_w - 4.0f), 1.0f);
  for (int i = 0; i < 64; ++i) r.tree.step(0.05);  // a little over three seconds later
  EXPECT_FALSE(r.hud->target_bar->visible);
  EXPECT_TRUE(r.hud->chips.empty());
}

TEST(TargetMarks, ASwingWithNothingInReachShowsTheMissCue) {
  SwingRig r;
  auto far = r.add_tree(9.0f);
  r.swing(far);
  EXPECT_TRUE(r.hud->miss_ring->visible);
  EXPECT_TRUE(r.hud->chips.empty());
  EXPECT_FALSE(r.hud->target_bar->visible);
  for (int i = 0; i < 10; ++i) r.tree.step(0.05);
  EXPECT_FALSE(r.hud->miss_ring->visible);
}

}  // namespace
}  // namespace jz::test
