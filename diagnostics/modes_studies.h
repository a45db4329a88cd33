/*
 * Declares one coroutine entry point for each rendering study. They share one shape: each borrows
 * the caller's Shots harness and returns an eng::Task<>, so a study can wait between its steps
 * without blocking the running game. The harness must stay alive until the task has finished or is
 * dropped, because a coroutine keeps just the reference across its waits.
 */
#pragma once
// The rendering studies: terrain and sky (modes_terrain_studies.cpp), shadow and light
// (modes_light_studies.cpp).
#include "engine/core/task.h"

namespace jz {

// A forward declaration is enough here, since the functions take Shots by reference. A source file
// that calls its members has to include diagnostics/shots.h itself.
class Shots;

// Ground-shader switches at the plains start.
eng::Task<> run_stripe(Shots& s);
eng::Task<> run_stripe2(Shots& s);
eng::Task<> run_stripe3(Shots& s);
eng::Task<> run_stripe4(Shots& s);
eng::Task<> run_stripe6(Shots& s);
eng::Task<> run_stripe7(Shots& s);
eng::Task<> run_stripe8(Shots& s);
eng::Task<> run_stripe9(Shots& s);
eng::Task<> run_stripe10(Shots& s);
eng::Task<> run_stripe11(Shots& s);
eng::Task<> run_stripe12(Shots& s);
eng::Task<> run_stripe13(Shots& s);
eng::Task<> run_stripe14(Shots& s);
eng::Task<> run_stripe15(Shots& s);
eng::Task<> run_stripe16(Shots& s);
eng::Task<> run_stripe17(Shots& s);
eng::Task<> run_stripe18(Shots& s);
eng::Task<> run_quad(Shots& s);
eng::Task<> run_flat(Shots& s);
eng::Task<> run_ground(Shots& s);
eng::Task<> run_diag(Shots& s);
eng::Task<> run_wedge(Shots& s);
eng::Task<> run_wedge2(Shots& s);
eng::Task<> run_dash(Shots& s);
eng::Task<> run_dash2(Shots& s);
eng::Task<> run_dash3(Shots& s);
eng::Task<> run_dash4(Shots& s);
eng::Task<> run_dash5(Shots& s);
// Measured along the view and over the world's geometry.
eng::Task<> run_fade(Shots& s);
eng::Task<> run_seams(Shots& s);
eng::Task<> run_seamsweep(Shots& s);
eng::Task<> run_edge(Shots& s);
eng::Task<> run_nfshot(Shots& s);
eng::Task<> run_snowshot(Shots& s);
eng::Task<> run_rbaudit(Shots& s);
eng::Task<> run_trees(Shots& s);
eng::Task<> run_treeab(Shots& s);
eng::Task<> run_treeframe(Shots& s);

// Shadow and light.
eng::Task<> run_decaltest(Shots& s);
eng::Task<> run_tshadow(Shots& s);
eng::Task<> run_charshadow(Shots& s);
eng::Task<> run_shadowab(Shots& s);
eng::Task<> run_hudfont(Shots& s);
eng::Task<> run_fogdbg(Shots& s);
eng::Task<> run_overview(Shots& s);

}  // namespace jz
