#pragma once
// The capture modes that are built; mode_table.h lists them with their flags.
#include "engine/core/task.h"

namespace jz {

class Shots;
using ModeFn = eng::Task<> (*)(Shots&);

// The main screenshot tour (--shots, --shots2, or no other mode flag).
eng::Task<> run_tour(Shots& s);

// Sky and fog study: the horizon under the gradient sky and each panorama mode.
eng::Task<> run_horizon(Shots& s);

// HUD checks.
eng::Task<> run_persist(Shots& s);
eng::Task<> run_buttons(Shots& s);
eng::Task<> run_press1(Shots& s);
eng::Task<> run_dbl(Shots& s);
eng::Task<> run_audit(Shots& s);

// Player checks and the long stress run; clip_test is the sink test the tour also runs.
eng::Task<> clip_test(Shots& s);
eng::Task<> run_cliptest(Shots& s);
eng::Task<> run_jump(Shots& s);
eng::Task<> run_collide(Shots& s);
eng::Task<> run_stress(Shots& s);

// Showcase tours, the cinematic walk and the whole-game verify views.
eng::Task<> run_sideshot(Shots& s);
eng::Task<> run_danceshot(Shots& s);
eng::Task<> run_skinshot(Shots& s);
eng::Task<> run_walkshot(Shots& s);
eng::Task<> run_walkside(Shots& s);
eng::Task<> run_playcam(Shots& s);
eng::Task<> run_swimshot(Shots& s);
eng::Task<> run_armlight(Shots& s);
eng::Task<> run_villageshots(Shots& s);
eng::Task<> run_mapshots(Shots& s);
eng::Task<> run_cine(Shots& s);
eng::Task<> run_verify(Shots& s);

// World surveys and the distance readout check.
eng::Task<> run_island(Shots& s);
eng::Task<> run_biomecheck(Shots& s);
eng::Task<> run_normals(Shots& s);
eng::Task<> run_disttest(Shots& s);

// The long runs: the twenty-minute soak (dur= shortens it) and the biome soak (biome=, dur=).
eng::Task<> run_soak(Shots& s);
eng::Task<> run_biomesoak(Shots& s);

// Felling: direct chops through the world then attacks (--chop); before, fallen, collected (--chopshot).
eng::Task<> run_chop(Shots& s);
eng::Task<> run_chopshot(Shots& s);

// The shop's pages with a bought camel and car (--shoptest); frame costs of lamps and forty
// herd animals with perf_out.txt (--perf).
eng::Task<> run_shoptest(Shots& s);
eng::Task<> run_perf(Shots& s);

}  // namespace jz
