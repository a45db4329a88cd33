/*
 * Tests the settings store from typed values in memory to text on disk and back. Most tests fill a
 * ConfigFile, save or format it, and read the result with a second object, so nothing can pass by
 * staying in memory. Others feed it damaged text, block the save, or hold a SharedRead to see how
 * often the file is really read. Reads start from an empty store, and a name that could not be
 * read back is refused when it is set.
 */
#include "engine/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Clears a folder named after the process and the test, but does not create it: write makes the
// folders it needs, and save has to do so itself.
class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cfg_test_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string file(const std::string& name) { return (dir / name).string(); }
  void write(const std::string& path, const std::string& text) {
    // Creates missing parents first, as an output stream cannot open a file in a folder that does
    // not exist.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
};

TEST_F(ConfigFileTest, EveryValueKindRoundTrips) {
  // Each entry must come back with its type as well as its value. The real 3.0 must not return as
  // the integer 3, nor the text "42" as a number, so their written forms have to differ. The
  // tricky text covers quotes, a backslash and a line break, along with characters that would
  // start a header or a comment outside quotes.
  const std::vector<std::pair<std::string, eng::ConfigValue>> values = {
      {"skin", int64_t{2}},
      {"neg", int64_t{-9000000000LL}},
      {"ratio", 0.1},
      {"whole_real", 3.0},
      {"huge", 1e300},
      {"on", true},
      {"off", false},
      {"owned", std::string("0,2,5")},
      {"empty", std::string("")},
      {"tricky", std::string("say \"hi\"\\n\nline2 = [x] ; #")},
      {"digits", std::string("42")},
  };
  eng::ConfigFile out;
  for (const auto& [k, v] : values) out.set_value("player", k, v);
  ASSERT_TRUE(out.save(file("save.cfg")));

  eng::ConfigFile in;
  ASSERT_TRUE(in.load(file("save.cfg")));
  // The default -1 equals none of the stored values, so a key that got lost fails the comparison.
  for (const auto& [k, v] : values)
    EXPECT_EQ(in.get_value("player", k, int64_t{-1}), v) << k << "\n" << read(file("save.cfg"));
  EXPECT_EQ(in.keys("player").size(), values.size());
}

TEST_F(ConfigFileTest, TextFormIsPlain) {
  eng::ConfigFile cfg;
  cfg.set_value("player", "skin", int64_t{2});
  cfg.set_value("player", "owned", std::string("0,2"));
  cfg.set_value("world", "map", std::string("snow"));
  cfg.set_value("world", "scale", 1.0);
  cfg.set_value("world", "fog", true);
  // Sections and keys keep the order in which they were set, with a blank line between sections.
  // The real is written as 1.0 so that it reads back as a real.
  EXPECT_EQ(cfg.to_text(), "[player]\nskin=2\nowned=\"0,2\"\n\n[world]\nmap=\"snow\"\nscale=1.0\nfog=true\n");
}

TEST_F(ConfigFileTest, ConversionsBetweenIntegersAndTexts) {
  eng::ConfigFile cfg;
  cfg.set_value("p", "n", int64_t{17});
  cfg.set_value("p", "s", std::string("-4"));
  cfg.set_value("p", "word", std::string("forest"));
  cfg.set_value("p", "real", 2.0);
  cfg.set_value("p", "flag", true);
  EXPECT_EQ(cfg.get_int("p", "n", 0), 17);
  EXPECT_EQ(cfg.get_int("p", "s", 0), -4);
  EXPECT_EQ(cfg.get_int("p", "word", 5), 5);
  EXPECT_EQ(cfg.get_int("p", "real", 5), 5);
  EXPECT_EQ(cfg.get_int("p", "flag", 5), 5);
  EXPECT_EQ(cfg.get_int("p", "missing", 12500), 12500);
  EXPECT_EQ(cfg.get_int("other", "n", 3), 3);
  EXPECT_EQ(cfg.get_string("p", "n", "x"), "17");
  EXPECT_EQ(cfg.get_string("p", "word", "x"), "forest");
  EXPECT_EQ(cfg.get_string("p", "real", "x"), "x");
  EXPECT_EQ(cfg.get_string("p", "missing", "forest"), "forest");
}

TEST_F(ConfigFileTest, DamagedLinesAreSkippedAndEveryWellFormedKeyKept) {
  struct Case {
    const char* text;
    // Number of the first skipped line, counted from 1.
    int line;
    int64_t wood;  // what survives
  };
  for (const Case& c :
       {Case{"[player]\nwood=3\ngarbage\n", 3, 3}, Case{"[player\nwood=3\n", 1, 0},
        Case{"[player]\nwood=3x\n", 2, 0}, Case{"[player]\nmap=\"unterminated\nwood=4\n", 2, 4},
        Case{"[player]\nmap=forest\nwood=5", 2, 5}, Case{"[player]\n=5\nwood=6\n", 2, 6},
        Case{"[player]\ns=\"bad \\q escape\"\nwood=7\n", 2, 7}, Case{"[player]\ns=\"a\"b\"\nwood=8\n", 2, 8},
        Case{"\x01\x02\x03\xff", 1, 0}}) {
    write(file("save.cfg"), c.text);
    eng::ConfigFile cfg;
    // This key must be gone after the read, which shows that old contents are dropped even when
    // the file is damaged.
    cfg.set_value("stale", "key", int64_t{1});
    testing::internal::CaptureStdout();
    EXPECT_EQ(cfg.read(file("save.cfg")), eng::ConfigRead::Salvaged) << c.text;
    std::string logged = testing::internal::GetCapturedStdout();
    // Compares just the first line printed, since several lines may be reported as skipped.
    EXPECT_EQ(logged.substr(0, logged.find('\n') + 1),
              "CONFIG damaged " + file("save.cfg") + " line " + std::to_string(c.line) + " skipped\n");
    EXPECT_NE(logged.find("CONFIG salvaged " + file("save.cfg")), std::string::npos) << logged;
    EXPECT_FALSE(cfg.has_section_key("stale", "key")) << c.text;
    EXPECT_EQ(cfg.get_int("player", "wood", 0), c.wood) << c.text;
  }
}

// Found by the settings fuzzer: a key led by a byte-order mark read back as a comment.
TEST_F(ConfigFileTest, KeysThatWouldNotReadBackAreSkipped) {
  eng::ConfigFile cfg;
  testing::internal::CaptureStdout();
  // The four skipped lines are the key led by the byte-order mark, the key with a control byte,
  // the header with a control byte, and x=3 below that header.
  const int skipped = cfg.parse_text("ok=1\r\n\xEF\xBB\xBF; loose=1\nk\x01ey=2\n[s\x7f]\nx=3\n", "text");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(skipped, 4);  // the broken header hides x=3 as well
  EXPECT_EQ(cfg.to_text(), "ok=1\n");
  testing::internal::CaptureStdout();
  cfg.set_value("", "\xEF\xBB\xBFkey", int64_t{1});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("CONFIG refused key"), std::string::npos);
  // The refused key leaves the earlier contents as they were.
  EXPECT_EQ(cfg.keys(""), std::vector<std::string>{"ok"});
}

TEST_F(ConfigFileTest, ToleratesCommentsBlankLinesAndWindowsEndings) {
  // A byte-order mark is accepted at the very start of the file. Spaces around keys and values are
  // dropped, and so is the carriage return before each newline.
  write(file("save.cfg"),
        "\xEF\xBB\xBF; written by hand\r\n\r\n[player]\r\n  wood = 3  \r\n# note\r\nskin=1");
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(file("save.cfg")));
  EXPECT_EQ(cfg.get_int("player", "wood", 0), 3);
  EXPECT_EQ(cfg.get_int("player", "skin", 0), 1);
}

TEST_F(ConfigFileTest, MissingFileIsQuietAndEmpty) {
  eng::ConfigFile cfg;
  cfg.set_value("stale", "key", int64_t{1});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cfg.load(file("nowhere/save.cfg")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The key set beforehand is gone: a load that finds no file still empties the store.
  EXPECT_TRUE(cfg.sections().empty());
}

TEST_F(ConfigFileTest, ReadModifyWriteKeepsOtherWritersKeys) {
  std::string path = file("data/jazira/save.cfg");
  // Each call loads the whole file, changes one key and writes everything back, as separate
  // writers sharing one file would.
  auto write_keys = [&](const std::string& section, const std::string& key, eng::ConfigValue v) {
    eng::ConfigFile cfg;
    // The result is ignored because the first call finds no file and starts from an empty store.
    cfg.load(path);
    cfg.set_value(section, key, v);
    return cfg.save(path);
  };
  ASSERT_TRUE(write_keys("world", "map", std::string("desert")));
  ASSERT_TRUE(write_keys("player", "wood", int64_t{5}));
  ASSERT_TRUE(write_keys("player", "owned", std::string("0,3")));
  ASSERT_TRUE(write_keys("player", "wood", int64_t{8}));

  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  EXPECT_EQ(cfg.get_string("world", "map", ""), "desert");
  EXPECT_EQ(cfg.get_int("player", "wood", 0), 8);
  EXPECT_EQ(cfg.get_string("player", "owned", ""), "0,3");
  EXPECT_EQ(cfg.sections(), (std::vector<std::string>{"world", "player"}));
  // Setting wood a second time keeps its place before owned.
  EXPECT_EQ(cfg.keys("player"), (std::vector<std::string>{"wood", "owned"}));
}

TEST_F(ConfigFileTest, SaveReplacesAtomicallyAndLeavesNoTemporaryFile) {
  std::string path = file("save.cfg");
  write(path, "[old]\nx=1\n");
  eng::ConfigFile cfg;
  cfg.set_value("world", "map", std::string("snow"));
  ASSERT_TRUE(cfg.save(path));
  EXPECT_EQ(read(path), "[world]\nmap=\"snow\"\n");
  std::vector<std::string> names;
  // A temporary file left beside the target would appear here as a second name.
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"save.cfg"}));
}

TEST_F(ConfigFileTest, FailedSaveReportsFalseAndKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  std::string path = file("locked/save.cfg");
  write(path, "[world]\nmap=\"forest\"\n");
  // Mode 0555 lets the folder be entered and listed, but no file can be created or replaced in it.
  chmod((dir / "locked").c_str(), 0555);
  eng::ConfigFile cfg;
  cfg.set_value("world", "map", std::string("snow"));
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cfg.save(path));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("CONFIG save failed"), std::string::npos);
  // Write permission has to return before TearDown, or the folder could not be emptied.
  chmod((dir / "locked").c_str(), 0755);
  EXPECT_EQ(read(path), "[world]\nmap=\"forest\"\n");
}

TEST_F(ConfigFileTest, SaveIntoAPathThatIsAFileFails) {
  // A regular file stands where the save would need a folder.
  write(file("blocker"), "x");
  eng::ConfigFile cfg;
  cfg.set_value("a", "b", int64_t{1});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cfg.save(file("blocker/save.cfg")));
  testing::internal::GetCapturedStdout();
}

TEST_F(ConfigFileTest, SetReplacesInPlaceAndEraseRemoves) {
  eng::ConfigFile cfg;
  cfg.set_value("p", "a", int64_t{1});
  cfg.set_value("p", "b", int64_t{2});
  // The new value may have another type, and the key still keeps its place in the order.
  cfg.set_value("p", "a", std::string("again"));
  EXPECT_EQ(cfg.keys("p"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(cfg.get_string("p", "a", ""), "again");
  cfg.erase_section_key("p", "a");
  EXPECT_FALSE(cfg.has_section_key("p", "a"));
  EXPECT_TRUE(cfg.has_section_key("p", "b"));
  // Removing the last key removes the section as well, so no empty header would be written.
  cfg.erase_section_key("p", "b");
  EXPECT_TRUE(cfg.sections().empty());
}

TEST_F(ConfigFileTest, NamesThatCannotBeReadBackAreRefused) {
  eng::ConfigFile cfg;
  testing::internal::CaptureStdout();
  // A bracket would close the header early, an equals sign would split the key in the wrong place,
  // and a line break would end the line. An empty key is refused as well.
  cfg.set_value("bad]name", "k", int64_t{1});
  cfg.set_value("p", "a=b", int64_t{1});
  cfg.set_value("p", "line\nbreak", int64_t{1});
  cfg.set_value("p", "", int64_t{1});
  std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("CONFIG refused key"), std::string::npos);
  EXPECT_TRUE(cfg.sections().empty());
}

TEST_F(ConfigFileTest, KeysOutsideAnySectionStayOutside) {
  eng::ConfigFile cfg;
  cfg.set_value("player", "wood", int64_t{1});
  // Set after player on purpose: written in that order, below the [player] header, it would read
  // back as player/version. Saving therefore has to put keys without a section ahead of the first
  // header.
  cfg.set_value("", "version", int64_t{2});
  ASSERT_TRUE(cfg.save(file("save.cfg")));
  eng::ConfigFile in;
  ASSERT_TRUE(in.load(file("save.cfg")));
  EXPECT_EQ(in.get_int("", "version", 0), 2);
  EXPECT_FALSE(in.has_section_key("player", "version"));
  EXPECT_EQ(in.get_int("player", "wood", 0), 1);
}

}  // namespace

namespace {

// While a SharedRead lives its readers see one reading of the file, and rewrites keep it current.
TEST_F(ConfigFileTest, ASharedReadReadsTheFileOnceAndFollowsRewrites) {
  const std::string path = file("save.cfg");
  write(path, "[player]\nwood=5\n");
  // The counter covers the whole process, so the tests compare differences and not totals.
  const uint64_t before = eng::config_file_reads();
  {
    eng::SharedRead once(path);
    for (int i = 0; i < 4; ++i) {
      eng::ConfigFile cfg;
      ASSERT_TRUE(eng::load_shared(path, cfg));
      EXPECT_EQ(cfg.get_int("player", "wood", -1), 5);
    }
    // Four loads cost one read of the file.
    EXPECT_EQ(eng::config_file_reads() - before, 1u);
    ASSERT_TRUE(eng::rewrite(path, [](eng::ConfigFile& c) { c.set_value("player", "wood", int64_t{7}); }));
    // Taken after the rewrite, which may read the file itself, so that the check below counts the
    // nested loads alone.
    const uint64_t after_write = eng::config_file_reads();
    {
      eng::SharedRead nested(path);  // shares the outer reading
      eng::ConfigFile cfg;
      ASSERT_TRUE(eng::load_shared(path, cfg));
      EXPECT_EQ(cfg.get_int("player", "wood", -1), 7) << "the rewrite's keys, not the first reading";
    }
    EXPECT_EQ(eng::config_file_reads(), after_write);
    // This bypasses the settings code, so the shared reading cannot know of it and still gives 7.
    write(path, "[player]\nwood=9\n");  // outside changes are not seen while it lives
    eng::ConfigFile cfg;
    ASSERT_TRUE(eng::load_shared(path, cfg));
    EXPECT_EQ(cfg.get_int("player", "wood", -1), 7);
  }
  // Without one every load reads the file.
  const uint64_t outside = eng::config_file_reads();
  for (int i = 0; i < 2; ++i) {
    eng::ConfigFile cfg;
    ASSERT_TRUE(eng::load_shared(path, cfg));
    EXPECT_EQ(cfg.get_int("player", "wood", -1), 9);
  }
  EXPECT_EQ(eng::config_file_reads() - outside, 2u);
}

TEST_F(ConfigFileTest, ASharedReadOfAMissingOrOtherFileGivesWhatLoadGives) {
  const std::string path = file("save.cfg");
  const std::string other = file("other.cfg");
  write(other, "[a]\nk=1\n");
  // Covers path alone, which does not exist, while loads of other go to the disk.
  eng::SharedRead once(path);
  // The second round shows that a remembered missing file behaves like the first attempt.
  for (int i = 0; i < 2; ++i) {
    eng::ConfigFile cfg;
    cfg.set_value("x", "y", int64_t{1});
    EXPECT_FALSE(eng::load_shared(path, cfg)) << "no file";
    EXPECT_TRUE(cfg.sections().empty()) << "a failed load leaves nothing behind";
  }
  const uint64_t before = eng::config_file_reads();
  for (int i = 0; i < 2; ++i) {
    eng::ConfigFile cfg;
    ASSERT_TRUE(eng::load_shared(other, cfg));
    EXPECT_EQ(cfg.get_int("a", "k", -1), 1);
  }
  EXPECT_EQ(eng::config_file_reads() - before, 2u) << "a file without a shared read is read each time";
}

}  // namespace
