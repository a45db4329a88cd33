/*
 * Maps the command line to a mode's flag and name without running anything. The groups are
 * searched in a fixed order, with the shadow comparison between the first two and the stress walk
 * and tours at the end, so precedence depends on the tables and not on the order in which the
 * arguments were typed.
 */
#include <array>
#include <string_view>

#include "diagnostics/shots.h"

namespace jz {

namespace {

// Dispatch order: the first listed flag present on the command line picks the mode.
constexpr std::array<std::string_view, 35> FIRST_GROUP = {
    "--hero",     "--tiles",   "--normals",  "--cine",     "--decaltest", "--disttest", "--maptiles",
    "--biomecheck", "--face",  "--shoptest", "--cliptest", "--sideshot",  "--snowshot", "--nfshot",
    "--armlight", "--soak",    "--seamsweep", "--danceshot", "--skinshot", "--walkside", "--playcam",
    "--flat",     "--knee",    "--diag",     "--fade",     "--quad",      "--edge",     "--ground",
    "--trees",    "--horizon", "--rbaudit",  "--fogdbg",   "--charshadow", "--seams",   "--overview",
};
// The array sizes are written out, so adding a flag means raising the number as well; a number too
// large would pad the array with empty flags.
constexpr std::array<std::string_view, 17> STRIPE_GROUP = {
    "--stripe18", "--stripe17", "--stripe16", "--stripe15", "--stripe14", "--stripe13",
    "--stripe12", "--stripe11", "--stripe10", "--stripe9",  "--stripe8",  "--stripe7",
    "--stripe6",  "--stripe4",  "--stripe3",  "--stripe2",  "--stripe",
};
constexpr std::array<std::string_view, 50> LAST_GROUP = {
    "--plates",   "--houses",     "--birds",    "--hands",     "--verify",    "--perf",
    "--villageshots", "--mapshots", "--dash",   "--dash2",     "--dash3",     "--dash4",
    "--dash5",    "--wedge",      "--wedge2",   "--tshadow",   "--audit",     "--persist",
    "--treeab",   "--treeframe",  "--busts",    "--measure",   "--runcheck",  "--headless",
    "--skate",    "--mocapspeed", "--dirt",     "--limp30",    "--gait30",    "--cross",
    "--island",   "--camsize",    "--mocapwalk", "--mocaptest", "--animcheck", "--armtest",
    "--picker",   "--avatar",     "--silh",     "--chopshot",  "--chop",      "--gait",
    "--collide",  "--jump",       "--dbl",      "--press1",    "--buttons",   "--walkshot",
    "--swimshot", "--biomesoak",
};

// Drops the two dashes: "--hero" becomes "run_hero". The flag must have at least two characters,
// or substr throws.
std::string mode_name(std::string_view flag) { return "run_" + std::string(flag.substr(2)); }

// With "--tiles --hero" typed, the result is --hero, because it stands earlier in the table.
template <size_t N>
std::optional<ModeChoice> first_of(const std::array<std::string_view, N>& flags, const eng::Args& args) {
  for (std::string_view f : flags)
    if (args.has(f)) return ModeChoice{std::string(f), mode_name(f)};
  return std::nullopt;
}

}  // namespace

ModeChoice choose_mode(const eng::Args& args) {
  if (auto m = first_of(FIRST_GROUP, args)) return *m;
  // --hudfont only changes the name here; without --shadowab it selects nothing.
  if (args.has("--shadowab"))
    return args.has("--hudfont") ? ModeChoice{"--shadowab", "run_hudfont"} : ModeChoice{"--shadowab", "run_shadowab"};
  if (auto m = first_of(STRIPE_GROUP, args)) return *m;
  if (auto m = first_of(LAST_GROUP, args)) {
    // This flag has no run name of its own: it shares run_gait30 and is told apart by the flag and
    // the true third field.
    if (m->flag == "--limp30") return {"--limp30", "run_gait30", true};
    return *m;
  }
  if (args.has("--stress")) return {"--stress", "run_stress"};
  if (args.has("--shots2")) return {"--shots2", "run"};
  // Reached with --shots or with no mode flag at all, so the caller gets a usable choice either
  // way.
  return {"--shots", "run"};
}

}  // namespace jz
