#pragma once
// The lobby's capture flags: --menu-shot and --lobbypress (started by the lobby once it is
// built) and --splash-shot (taken by the lobby's frame step), and the flags that skip the lobby.
#include <string>
#include <vector>

#include "engine/core/task.h"

namespace jz {

class Menu;
class Shots;

// The harness flags except --shots2: any one of them sends the lobby straight to the game.
std::vector<std::string> lobby_skip_flags();
// Starts the menu and press captures that the command line asks for.
void start_lobby_captures(Menu& menu);
// Saves the splash as 40_splash.png and ends the program.
void take_splash_shot(Menu& menu);

// Map tile candidates (--tiles): one 480 x 240 view per map key, written as ui/cand_<key>_0.png
// into the project's asset folder.
eng::Task<> run_tiles(Shots& s);
// Map tile views (--maptiles): tile_<key>_a, _b and _c in the capture folder for each land biome.
eng::Task<> run_maptiles(Shots& s);
// Body picker portraits (--busts): cast_bust_<n>.png, 96 x 96, in game/ui under the capture base.
eng::Task<> run_busts(Shots& s);

}  // namespace jz
