// Jazira: opens the window on the lobby, whose start action hands over to the game scene,
// with the capture harness when a harness flag is on the command line.
#include <cstdio>
#include <string>

#include "diagnostics/command_line.h"
#include "diagnostics/mode_table.h"
#include "diagnostics/modes_lobby.h"
#include "diagnostics/shots.h"
#include "engine/app/app.h"
#include "engine/core/args.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "lobby/menu.h"
#include "shell/app_paths.h"
#include "shell/main_scene.h"

// Sets up the process, opens the window and runs the lobby, returning 2 if no window opens. Paths
// and arguments are set before anything reads them, and --help returns before the window, so it
// needs no display. The game scene is built only when the lobby calls make_game.
int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  eng::set_app_paths(jz::APP_PATHS);
  eng::set_process_args(eng::Args(argc, argv));
  const eng::Args& args = eng::process_args();
  if (args.has("--help")) {
    std::fputs(jz::usage_text().c_str(), stdout);
    return 0;
  }
  for (const std::string& flag : jz::unknown_flags(args)) eng::log("ARGS unknown flag=", flag, " ignored");
  eng::clean_stale_temps(eng::save_file_path());

  eng::WindowConfig cfg;
  eng::apply_window_arg(cfg, args.all());
  eng::App app;
  if (!app.open(cfg)) {
    eng::log("STARTUP failed: no window or GL context");
    return 2;
  }
  if (jz::has_harness_flag(args)) app.renderer().hold_full_scale(true);  // captures stay comparable
  jz::Menu::Wiring lobby;
  lobby.make_game = [&args]() -> std::unique_ptr<eng::Node> {
    jz::AttachHarness attach_harness;
    // Without a harness flag the callback stays empty, and the scene is built without captures.
    if (jz::has_harness_flag(args)) attach_harness = jz::attach_shots;
    return std::make_unique<jz::Main>(args, std::move(attach_harness));
  };
  lobby.skip_flags = jz::lobby_skip_flags();
  lobby.start_captures = jz::start_lobby_captures;
  lobby.splash_shot = jz::take_splash_shot;
  // The wiring is captured by value, so each call can build a fresh lobby from its own copy.
  jz::set_lobby_factory([&args, lobby] { return std::make_unique<jz::Menu>(args, lobby); });
  return app.run(jz::make_lobby());
}
