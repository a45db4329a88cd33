/*
 * Holds the table of capture modes and the searches over it. Each entry ties a flag to a printed
 * name and a function, and the position of an entry is its priority: the searches walk from the
 * top and stop at the first match. Callers first ask whether a harness flag is present, and then
 * which entry to run, since the choice alone cannot tell an explicit --shots from no flag. Nothing
 * here calls a mode; the chosen entry carries the function pointer for the caller to use.
 */
#include "diagnostics/mode_table.h"

#include <array>

#include "diagnostics/modes_avatar.h"
#include "diagnostics/modes_lobby.h"
#include "diagnostics/modes_models.h"
#include "diagnostics/modes_sound.h"
#include "diagnostics/modes_studies.h"

namespace jz {

namespace {

// Dispatch order: the first entry whose flag (and `with` flag) is present runs.
constexpr std::array MODES = std::to_array<Mode>({
    // Surveys, studies and asset modes.
    {"--hero", "run_hero", &run_hero},
    {"--tiles", "run_tiles", &run_tiles},
    {"--normals", "run_normals", &run_normals},
    {"--cine", "run_cine", &run_cine},
    {"--decaltest", "run_decaltest", &run_decaltest},
    {"--disttest", "run_disttest", &run_disttest},
    {"--maptiles", "run_maptiles", &run_maptiles},
    {"--biomecheck", "run_biomecheck", &run_biomecheck},
    {"--face", "run_face", &run_face},
    {"--shoptest", "run_shoptest", &run_shoptest},
    {"--cliptest", "run_cliptest", &run_cliptest},
    {"--sideshot", "run_sideshot", &run_sideshot},
    {"--snowshot", "run_snowshot", &run_snowshot},
    {"--nfshot", "run_nfshot", &run_nfshot},
    {"--armlight", "run_armlight", &run_armlight},
    {"--soak", "run_soak", &run_soak},
    {"--seamsweep", "run_seamsweep", &run_seamsweep},
    {"--danceshot", "run_danceshot", &run_danceshot},
    {"--skinshot", "run_skinshot", &run_skinshot},
    {"--walkside", "run_walkside", &run_walkside},
    {"--playcam", "run_playcam", &run_playcam},
    {"--flat", "run_flat", &run_flat},
    {"--knee", "run_knee", &run_knee},
    {"--diag", "run_diag", &run_diag},
    {"--fade", "run_fade", &run_fade},
    {"--quad", "run_quad", &run_quad},
    {"--edge", "run_edge", &run_edge},
    {"--ground", "run_ground", &run_ground},
    {"--trees", "run_trees", &run_trees},
    {"--horizon", "run_horizon", &run_horizon},
    {"--rbaudit", "run_rbaudit", &run_rbaudit},
    {"--fogdbg", "run_fogdbg", &run_fogdbg},
    {"--charshadow", "run_charshadow", &run_charshadow},
    {"--seams", "run_seams", &run_seams},
    {"--overview", "run_overview", &run_overview},
    // The shadow comparison, or the HUD font with --hudfont.
    {.flag = "--shadowab", .name = "run_hudfont", .run = &run_hudfont, .with = "--hudfont"},
    {"--shadowab", "run_shadowab", &run_shadowab},
    // Stripe studies, highest number first.
    {"--stripe18", "run_stripe18", &run_stripe18},
    {"--stripe17", "run_stripe17", &run_stripe17},
    {"--stripe16", "run_stripe16", &run_stripe16},
    {"--stripe15", "run_stripe15", &run_stripe15},
    {"--stripe14", "run_stripe14", &run_stripe14},
    {"--stripe13", "run_stripe13", &run_stripe13},
    {"--stripe12", "run_stripe12", &run_stripe12},
    {"--stripe11", "run_stripe11", &run_stripe11},
    {"--stripe10", "run_stripe10", &run_stripe10},
    {"--stripe9", "run_stripe9", &run_stripe9},
    {"--stripe8", "run_stripe8", &run_stripe8},
    {"--stripe7", "run_stripe7", &run_stripe7},
    {"--stripe6", "run_stripe6", &run_stripe6},
    {"--stripe4", "run_stripe4", &run_stripe4},
    {"--stripe3", "run_stripe3", &run_stripe3},
    {"--stripe2", "run_stripe2", &run_stripe2},
    {"--stripe", "run_stripe", &run_stripe},
    // Plates, village, player, HUD and play checks.
    {"--plates", "run_plates", &run_plates},
    {"--houses", "run_houses", &run_houses},
    {"--birds", "run_birds", &run_birds},
    {"--hands", "run_hands", &run_hands},
    {"--verify", "run_verify", &run_verify},
    {"--perf", "run_perf", &run_perf},
    {"--villageshots", "run_villageshots", &run_villageshots},
    {"--mapshots", "run_mapshots", &run_mapshots},
    {"--dash", "run_dash", &run_dash},
    {"--dash2", "run_dash2", &run_dash2},
    {"--dash3", "run_dash3", &run_dash3},
    {"--dash4", "run_dash4", &run_dash4},
    {"--dash5", "run_dash5", &run_dash5},
    {"--wedge", "run_wedge", &run_wedge},
    {"--wedge2", "run_wedge2", &run_wedge2},
    {"--tshadow", "run_tshadow", &run_tshadow},
    {"--audit", "run_audit", &run_audit},
    {"--persist", "run_persist", &run_persist},
    {"--treeab", "run_treeab", &run_treeab},
    {"--treeframe", "run_treeframe", &run_treeframe},
    {"--busts", "run_busts", &run_busts},
    {"--measure", "run_measure", &run_measure},
    {"--runcheck", "run_runcheck", &run_runcheck},
    {"--headless", "run_headless", &run_headless},
    {"--skate", "run_skate", &run_skate},
    {"--mocapspeed", "run_mocapspeed", &run_mocapspeed},
    {"--dirt", "run_dirt", &run_dirt},
    {.flag = "--limp30", .name = "run_gait30", .run = &run_gait30, .limp = true},
    {"--gait30", "run_gait30", &run_gait30},
    {"--cross", "run_cross", &run_cross},
    {"--island", "run_island", &run_island},
    {"--camsize", "run_camsize", &run_camsize},
    {"--mocapwalk", "run_mocapwalk", &run_mocapwalk},
    {"--mocaptest", "run_mocaptest", &run_mocaptest},
    {"--animcheck", "run_animcheck", &run_animcheck},
    {"--armtest", "run_armtest", &run_armtest},
    {"--picker", "run_picker", &run_picker},
    {"--avatar", "run_avatar", &run_avatar},
    {"--silh", "run_silh", &run_silh},
    {"--chopsound", "run_chopsound", &run_chopsound},
    {"--chopshot", "run_chopshot", &run_chopshot},
    {"--chop", "run_chop", &run_chop},
    {"--gait", "run_gait", &run_gait},
    {"--collide", "run_collide", &run_collide},
    {"--jump", "run_jump", &run_jump},
    {"--dbl", "run_dbl", &run_dbl},
    {"--press1", "run_press1", &run_press1},
    {"--buttons", "run_buttons", &run_buttons},
    {"--walkshot", "run_walkshot", &run_walkshot},
    {"--swimshot", "run_swimshot", &run_swimshot},
    {"--biomesoak", "run_biomesoak", &run_biomesoak},
    // The stress walk, then the screenshot tour.
    {"--stress", "run_stress", &run_stress},
    {"--shots2", "run", &run_tour},
    {"--shots", "run", &run_tour},
});

// An empty second flag means no further condition. With --shadowab alone the HUD font entry fails
// on its second flag and the search goes on to the plain comparison; with --hudfont added the
// first of the two matches. That is why the stricter entry has to stand before the plain one: in
// the other order it could not be reached.
bool matches(const Mode& m, const eng::Args& args) {
  return args.has(m.flag) && (m.with.empty() || args.has(m.with));
}

}  // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it or the entries it refers to.
std::span<const Mode> modes() { return MODES; }

// Looks at the main flag alone and ignores the second one. --hudfont by itself therefore gives
// false, while --shadowab gives true with or without it. An argument that is merely an option,
// such as --nohud, does not count either.
bool has_harness_flag(const eng::Args& args) {
  for (const Mode& m : MODES)
    if (args.has(m.flag)) return true;
  return false;
}

// Returns a reference into the table and not a copy, so it stays valid and the caller can read the
// flag, the name and the limp setting from it. When several flags are given the table decides:
// "--jump --dash" runs the dash mode, which is listed earlier.
const Mode& choose_mode(const eng::Args& args) {
  for (const Mode& m : MODES)
    if (matches(m, args)) return m;
  // The fallback is taken by position, so the tour on --shots has to remain the last entry; a mode
  // appended after it would become what runs when no flag matches. The table is never empty, which
  // back() requires.
  return MODES.back();
}

}  // namespace jz
