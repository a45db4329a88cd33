/*
 * Tests the table parser and the include scan on a small made-up table, then applies both to the
 * project itself. The scratch tests write a few files, scan them and compare the report lines word
 * for word. The two project tests complement each other: the scan sees just the files the table
 * holds, so a second test looks for code that no line holds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/layering/layer_table.h"

namespace fs = std::filesystem;

namespace layering {
namespace {

// A file that cannot be opened reads as an empty string, which parses into a table without layers.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// ASSERT macros cannot be used in a function that returns a value, so a failed parse is recorded
// with EXPECT and an empty table lets the test go on.
LayerTable parse(std::string_view text) {
  std::string error;
  std::optional<LayerTable> table = LayerTable::parse(text, error);
  EXPECT_TRUE(table) << error;
  return table ? *table : LayerTable{};
}

// A small tree shaped like the game's: an engine, a chain of layers, two siblings at the top
// and a program file that sits above them.
constexpr const char* SMALL_TABLE = R"(
# comment lines and blank lines are skipped
eng      engine
ground   ground : eng
animals  animals : ground
absent   absent : animals   # no folder yet: users still reach below it
people   people : absent
left     left : people
right    right : people
top      top : left right
program  right/main.cpp : top
)";

// Gives a test an empty source tree on disk, removed afterwards. The process id in the folder name
// keeps test programs running at the same time out of each other's files.
struct ScratchTree : testing::Test {
  fs::path root = fs::temp_directory_path() / ("layering_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(root);
    // The tests folder has to exist, because an include without a layer is reported only when its
    // first folder is found at the root.
    fs::create_directories(root / "tests");
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is complete
    // before a scan reads it.
    std::ofstream(root / rel) << text;
  }
  std::vector<std::string> found() {
    std::vector<std::string> lines;
    for (const UpwardInclude& u : find_upward_includes(root, parse(SMALL_TABLE))) lines.push_back(u.text());
    return lines;
  }
};

// Headers need not exist, as layers are decided by path alone. The people file reaches ground and
// animals through absent, which has no folder; <vector> and "near.h" have no slash and are
// skipped.
TEST_F(ScratchTree, DownwardSameLayerAndOutsideIncludesPass) {
  write("engine/core/a.h", "#include <vector>\n#include \"engine/core/b.h\"\n");
  write("ground/g.cpp", "#include \"ground/g.h\"\n#include \"engine/core/a.h\"\n#include <glm/glm.hpp>\n");
  write("people/p.cpp", "#include \"ground/g.h\"\n#include \"animals/x.h\"\n#include \"near.h\"\n");
  write("top/t.cpp", "#include \"left/l.h\"\n#include \"right/r.h\"\n");
  write("right/main.cpp", "#include \"top/t.h\"\n");
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST_F(ScratchTree, EachUpwardIncludeIsNamedWithItsFileAndLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* want;
  };
  // Every case breaks one rule in its own way: a spaced-out directive, angle brackets, a sibling
  // layer, a single-file layer inside another's folder, a folder above the table. Line numbers
  // start at 1 and count blank lines, hence the 3 for left/l.cpp.
  const Case cases[] = {
      {"engine/core/log.h", "// engine\n#include \"ground/g.h\"\n",
       "engine/core/log.h:2: includes \"ground/g.h\": eng may not use ground"},
      {"ground/g.cpp", "#include \"ground/g.h\"\n  #  include \"people/p.h\"\n",
       "ground/g.cpp:2: includes \"people/p.h\": ground may not use people"},
      {"animals/deep/a.h", "#include <top/t.h>\n",
       "animals/deep/a.h:1: includes \"top/t.h\": animals may not use top"},
      {"left/l.cpp", "\n\n#include \"right/r.h\"\n",
       "left/l.cpp:3: includes \"right/r.h\": left may not use right"},
      {"right/r.cpp", "#include \"right/main.cpp\"\n",
       "right/r.cpp:1: includes \"right/main.cpp\": right may not use program"},
      {"people/p.cpp", "#include \"tests/support/x.h\"\n",
       "people/p.cpp:1: includes \"tests/support/x.h\": people may not use tests/ (above every layer)"},
  };
  for (const Case& c : cases) {
    // Called by hand to empty the tree between cases; otherwise the files of earlier cases would
    // add their lines to found().
    SetUp();
    write(c.file, c.text);
    EXPECT_EQ(found(), std::vector<std::string>{c.want}) << c.file;
  }
}

TEST_F(ScratchTree, OnlyTheFilesTheTableHoldsAreScanned) {
  write("tests/t.cpp", "#include \"top/t.h\"\n");
  write("ground/notes.txt", "#include \"top/t.h\"\n");
  // This file is listed through the folder of right and through its own entry. It passes because
  // program owns it; right may not use top.
  write("right/main.cpp", "#include \"top/t.h\"\n");
  EXPECT_EQ(found(), std::vector<std::string>{});
}

TEST(LayerTableParse, AUseMustNameALineAbove) {
  // The three tables name a later line, the line itself and a layer that appears nowhere; the
  // parser gives one message for them.
  for (const char* text : {"a a : b\nb b\n", "a a : a\n", "a a\nb b : c\n"}) {
    std::string error;
    EXPECT_FALSE(LayerTable::parse(text, error)) << text;
    EXPECT_NE(error.find("which is not a line above it"), std::string::npos) << error;
  }
}

TEST(LayerTableParse, ReachIsTransitiveAndNeverUpOrSideways) {
  LayerTable t = parse(SMALL_TABLE);
  // The explicit reference return type matters: may_use works out positions from addresses, so a
  // copied Layer would give a meaningless index.
  auto layer = [&](const char* name) -> const Layer& {
    for (const Layer& l : t.layers())
      if (l.name == name) return l;
    ADD_FAILURE() << name;
    // A reference must be returned even after the failure is recorded, so the first layer stands
    // in.
    return t.layers().front();
  };
  EXPECT_TRUE(t.may_use(layer("program"), layer("eng")));
  EXPECT_TRUE(t.may_use(layer("people"), layer("ground")));
  EXPECT_TRUE(t.may_use(layer("left"), layer("left")));
  EXPECT_FALSE(t.may_use(layer("left"), layer("right")));
  EXPECT_FALSE(t.may_use(layer("ground"), layer("animals")));
  EXPECT_EQ(t.owner("right/main.cpp")->name, "program");
  EXPECT_EQ(t.owner("right/r.h")->name, "right");
  EXPECT_EQ(t.owner("rightmost/r.h"), nullptr);
}

// The project's own tree against its own table.
const fs::path ROOT = JAZIRA_SOURCE_DIR;

TEST(ProjectLayers, NoIncludePointsUpward) {
  LayerTable table = parse(read(ROOT / "layers.txt"));
  std::string report;
  // Findings are collected into one string, so a single failure lists every upward include.
  for (const UpwardInclude& u : find_upward_includes(ROOT, table)) report += "  " + u.text() + "\n";
  EXPECT_EQ(report, "") << "includes that point upward:\n" << report;
}

TEST(ProjectLayers, EveryFileOfCodeHasALayer) {
  // Tests, tools, benchmarks and fuzzers sit above every layer and may use any of them; web/
  // holds the page and, in web/compat, standard headers the browser's toolchain lacks.
  const std::set<std::string> above = {"tests", "tools", "bench", "fuzz", "node_modules", "web"};
  LayerTable table = parse(read(ROOT / "layers.txt"));
  std::string report;
  for (const auto& top : fs::directory_iterator(ROOT)) {
    const std::string name = top.path().filename().string();
    // Loose files at the root are passed over along with the folders above the layers, hidden
    // folders and anything whose name starts with "build".
    if (!top.is_directory() || above.count(name) || name.starts_with(".") || name.starts_with("build"))
      continue;
    for (const auto& f : fs::recursive_directory_iterator(top.path())) {
      const std::string rel = fs::relative(f.path(), ROOT).generic_string();
      bool code = f.path().extension() == ".cpp" || f.path().extension() == ".h";
      // The path is made relative to the root with forward slashes, the form in which owner
      // compares it with the table.
      if (code && !table.owner(rel)) report += "  " + rel + "\n";
    }
  }
  EXPECT_EQ(report, "") << "files of code that no line of layers.txt holds:\n" << report;
}

}  // namespace
}  // namespace layering
