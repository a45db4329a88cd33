/*
 * Holds the table of switches that has_harness_flag searches. One match is enough, so the order of
 * the entries does not affect the answer.
 */
#pragma once
// The command-line flags that attach the capture harness to the game scene.
#include <array>
#include <string_view>

#include "engine/core/args.h"

namespace jz {

// The array size is written out and must follow the list: an entry too many does not compile,
// while one too few leaves an empty string_view at the end that would be looked up like a flag.
// Matching is by whole argument, so "--dash" does not cover "--dash2" and each numbered variant
// needs its own entry. Switches such as --nohud are not listed and do not count as harness flags
// by themselves.
inline constexpr std::array<std::string_view, 106> HARNESS_FLAGS = {
    "--shots",     "--shots2",      "--cliptest",   "--shoptest",   "--stress",    "--snowshot",
    "--sideshot",  "--nfshot",      "--armlight",   "--soak",       "--seamsweep", "--biomesoak",
    "--swimshot",  "--walkshot",    "--skinshot",   "--danceshot",  "--mapshots",  "--dash",
    "--dash2",     "--dash3",       "--dash4",      "--dash5",      "--wedge",     "--wedge2",
    "--tshadow",   "--audit",       "--persist",    "--buttons",    "--press1",    "--dbl",
    "--jump",      "--collide",     "--gait",       "--chop",       "--chopshot",  "--silh",
    "--avatar",    "--picker",      "--measure",    "--runcheck",   "--headless",  "--skate",
    "--mocapspeed", "--mocapwalk",  "--island",     "--cross",      "--gait30",    "--limp30",
    "--dirt",      "--camsize",     "--mocaptest",  "--animcheck",  "--armtest",   "--busts",
    "--treeframe", "--treeab",      "--perf",       "--stripe",     "--stripe2",   "--stripe3",
    "--stripe4",   "--stripe6",     "--stripe7",    "--stripe8",    "--stripe9",   "--stripe10",
    "--stripe11",  "--stripe12",    "--stripe13",   "--stripe14",   "--quad",      "--fade",
    "--diag",      "--knee",        "--flat",       "--villageshots", "--walkside", "--playcam",
    "--stripe15",  "--stripe16",    "--stripe17",   "--stripe18",   "--horizon",   "--rbaudit",
    "--fogdbg",    "--charshadow",  "--seams",      "--overview",   "--shadowab",  "--trees",
    "--ground",    "--edge",        "--verify",     "--plates",     "--hands",     "--birds",
    "--houses",    "--tiles",       "--hero",       "--normals",    "--cine",      "--decaltest",
    "--disttest",  "--face",        "--biomecheck", "--maptiles",
};

// True when any harness flag is among the arguments (whole-argument match).
bool has_harness_flag(const eng::Args& args);

}  // namespace jz
