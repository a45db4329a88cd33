#pragma once
// The character studies: the avatar body, its skeleton, clips and poses, seen close up or
// measured; and the body picker check.
#include "engine/core/task.h"

namespace jz {

class Shots;

eng::Task<> run_hero(Shots& s);
eng::Task<> run_face(Shots& s);
eng::Task<> run_hands(Shots& s);
eng::Task<> run_knee(Shots& s);
eng::Task<> run_silh(Shots& s);
eng::Task<> run_dirt(Shots& s);
eng::Task<> run_camsize(Shots& s);
eng::Task<> run_avatar(Shots& s);
eng::Task<> run_gait(Shots& s);
eng::Task<> run_gait30(Shots& s);  // --gait30, and --limp30 with the left leg at 30
eng::Task<> run_runcheck(Shots& s);
eng::Task<> run_mocaptest(Shots& s);
eng::Task<> run_mocapwalk(Shots& s);
eng::Task<> run_mocapspeed(Shots& s);
eng::Task<> run_animcheck(Shots& s);
eng::Task<> run_armtest(Shots& s);
eng::Task<> run_measure(Shots& s);
eng::Task<> run_headless(Shots& s);
eng::Task<> run_skate(Shots& s);
eng::Task<> run_cross(Shots& s);
eng::Task<> run_picker(Shots& s);

}  // namespace jz
