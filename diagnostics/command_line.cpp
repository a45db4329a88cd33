/*
 * Checks the command line against the known flags and builds the help text. Both jobs read the
 * same two sources, the option table here and the mode table, so a flag added to either is
 * accepted and listed without further work.
 */
#include "diagnostics/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "diagnostics/mode_table.h"

namespace jz {

namespace {

struct Option {
  std::string_view flag;  // without "=value" for the key=value options
  std::string_view help;
};

// A help text starting with '=' marks an option that takes a value; the usage text relies on that
// first character.
constexpr std::array OPTIONS = std::to_array<Option>({
    {"--help", "print this text and exit"},
    {"--window", "=WxH  window size (default 540x960)"},
    {"--frame-ms", "=N  hold every frame at least N ms"},
    {"--frame-log", "log where each frame's time goes"},
    {"--nohud", "hide the on-screen controls"},
    {"--oldnorm", "smoothed terrain normals"},
    {"--meshid", "colour meshes by id on frame 41"},
    {"--perf", "performance log lines"},
    {"--proxyvis", "draw the shadow proxy"},
    {"--clip2", "short run of the clip modes"},
    {"--duration", "=S  length of --cine in seconds"},
    {"--hudfont", "with --shadowab: the HUD text study"},
    {"--menu-shot", "photograph the lobby"},
    {"--lobbypress", "press the lobby's buttons and photograph them"},
    {"--splash-shot", "photograph the splash"},
});

// "--window=800x600" gives "--window". Without an '=' the search returns npos and the whole
// argument is kept.
std::string_view flag_key(std::string_view arg) { return arg.substr(0, arg.find('=')); }

bool is_known(std::string_view key) {
  const auto modes_list = modes();
  return std::any_of(OPTIONS.begin(), OPTIONS.end(), [key](const Option& o) { return o.flag == key; }) ||
         std::any_of(modes_list.begin(), modes_list.end(), [key](const Mode& m) { return m.flag == key; });
}

}  // namespace

std::vector<std::string> unknown_flags(const eng::Args& args) {
  std::vector<std::string> unknown;
  // Arguments without the leading dashes, such as plain key=value pairs, are not reported.
  for (const std::string& arg : args.all())
    if (arg.starts_with("--") && !is_known(flag_key(arg))) unknown.push_back(arg);
  return unknown;
}

std::string usage_text() {
  std::string text = "usage: jazira [option...] [mode flag] [key=value...]\noptions:\n";
  for (const Option& o : OPTIONS) {
    text += "  ";
    text += o.flag;
    text += o.help.starts_with('=') ? "" : "  ";
    text += o.help;
    text += '\n';
  }
  text += "mode flags (the first present one runs; none opens the lobby):\n";
  std::string line = " ";
  std::string_view previous;
  for (const Mode& m : modes()) {
    // Only neighbouring duplicates are caught, so entries sharing a flag must stay adjacent in the
    // mode table.
    if (m.flag == previous) continue;  // one flag, two entries (--shadowab and its --hudfont form)
    previous = m.flag;
    // The space added below is not counted, so a line can reach 97 characters.
    if (line.size() + m.flag.size() > 96) {
      text += line + '\n';
      line = " ";
    }
    line += ' ';
    line += m.flag;
  }
  return text + line + '\n';
}

}  // namespace jz
