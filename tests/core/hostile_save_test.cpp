// Settings files that are damaged, odd or hostile: every read ends at once, keeps what is
// readable, and a rewrite never loses the original before a verified backup exists.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/settings.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs.
void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Gives each test its own folder, named after the process and the test so that parallel runs do
// not meet, with the settings file at path inside it.
class HostileSave : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hostile_save_" + std::to_string(getpid()) + "_" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "save.cfg").string();
    alarm(20);  // a read that hangs kills the test instead of the suite
  }
  void TearDown() override {
    // Cancels the pending alarm, which would otherwise end a later test in the same process.
    alarm(0);
    // Detaches the tmpfs that the full-disk test mounts, and its failure elsewhere is ignored. It
    // comes first because a mount point cannot be removed.
    umount2(dir.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // Rewrites the file setting player/wood, with the log it printed.
  std::pair<bool, std::string> rewrite_wood(int64_t wood) {
    testing::internal::CaptureStdout();
    // The change sets the key flag and leaves wood as it was read, so a test can check the new key
    // and the surviving one separately.
    bool ok = eng::rewrite(path, [&](eng::ConfigFile& c) { c.set_value("player", "flag", wood); });
    return {ok, testing::internal::GetCapturedStdout()};
  }
  std::vector<std::string> backups() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("save.cfg.bad", 0) == 0) out.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before tests compare them.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir;
  std::string path;
};

// Damaged regular files: read salvages the good keys; a rewrite first keeps a byte-exact copy.
TEST_F(HostileSave, DamagedFilesKeepTheirGoodKeysAndAreBackedUpByteForByte) {
  const std::string good = "[player]\nwood=12\nskin=2\n";
  struct Case {
    const char* name;
    std::string text;
    // The values expected after salvage. A lost key shows as 0, the default passed to get_int.
    int64_t wood, skin;
  };
  // Texts with NUL bytes are built with an explicit length, since a plain literal would stop at
  // the first one. After the broken header "[pla", skin=2 belongs to no readable section and reads
  // 0, while wood=12 before it survives. The 26-digit skin does not fit an integer and is skipped,
  // so the later skin=2 counts.
  const Case cases[] = {
      {"truncated in a key", good + "[world]\nma", 12, 2},
      {"truncated in a text", "[player]\nwood=12\n[world]\nmap=\"des", 12, 0},
      {"nul bytes", "[player]\nwood=12\n" + std::string("\0\0\0", 3) + "\nskin=2\n", 12, 2},
      {"nul inside a value", "[player]\nwood=1" + std::string("\0", 1) + "2\nskin=2\n", 0, 2},
      {"invalid utf-8", "[player]\nwood=12\nmap=\"\xc3\x28\"\n\xff\xfe=1\nskin=2\n", 12, 2},
      {"overlong utf-8", "[player]\nwood=12\n[\xc0\xaf]\nskin=2\n", 12, 0},
      {"a 1 MB line", "[player]\nwood=12\n" + std::string(1000000, 'x') + "\nskin=2\n", 12, 2},
      {"a broken header hides its keys", "[player]\nwood=12\n[pla\nskin=2\n", 12, 0},
      {"huge number", "[player]\nwood=12\nskin=99999999999999999999999999\nskin=2\nmoney=1e\n", 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting empty matters: a backup left by the previous case would push this one to another
    // name than ".bad".
    fs::remove_all(dir);
    fs::create_directories(dir);
    spit(path, c.text);
    eng::ConfigFile cfg;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cfg.read(path), eng::ConfigRead::Salvaged);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cfg.get_int("player", "wood", 0), c.wood);
    EXPECT_EQ(cfg.get_int("player", "skin", 0), c.skin);

    auto [ok, log] = rewrite_wood(1);
    EXPECT_TRUE(ok) << log;
    EXPECT_NE(log.find("kept_as=" + path + ".bad\n"), std::string::npos) << log;
    EXPECT_EQ(slurp(path + ".bad"), c.text);
    eng::ConfigFile after;
    // The rewritten file holds just the salvaged keys and the new one, so it reads back without
    // damage.
    EXPECT_EQ(after.read(path), eng::ConfigRead::Clean);
    EXPECT_EQ(after.get_int("player", "wood", 0), c.wood);
    EXPECT_EQ(after.get_int("player", "flag", 0), 1);
  }
}

TEST_F(HostileSave, NumbersOutsideTheReadersRangeTakeTheDefault) {
  // The wood value is INT32_MAX + 1. The body value is 2^32 + 1, which cut to 32 bits would pass
  // as a plausible 1.
  spit(path, "[player]\nwood=2147483648\nstone=-5\nbody=4294967297\nmoney=40\n");
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfg.get_int_in("player", "wood", 0, 0, INT32_MAX), 0);
  EXPECT_EQ(cfg.get_int_in("player", "stone", 0, 0, INT32_MAX), 0);
  EXPECT_EQ(cfg.get_int_in("player", "body", -1, -1, INT32_MAX), -1);
  EXPECT_EQ(cfg.get_int_in("player", "money", 0, 0, INT32_MAX), 40);
  // The default 7 comes back although it lies outside 0 to 5: the range applies to stored values,
  // not to the default.
  EXPECT_EQ(cfg.get_int_in("player", "absent", 7, 0, 5), 7);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("CONFIG out_of_range [player] wood=2147483648 used=0"), std::string::npos) << log;
  EXPECT_NE(log.find("CONFIG out_of_range [player] body=4294967297 used=-1"), std::string::npos) << log;
  EXPECT_EQ(log.find("money"), std::string::npos) << log;
}

// Things that are not regular files: refused at once, and never replaced or followed into.
TEST_F(HostileSave, NonRegularFilesAreRefusedAtOnceAndLeftInPlace) {
  struct Case {
    const char* name;
    std::function<void()> make;
    // The type of the entry at path itself, so a link counts as a symlink whatever it points to.
    fs::file_type type;
  };
  const Case cases[] = {
      {"fifo", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }, fs::file_type::fifo},
      {"directory", [&] { fs::create_directory(path); }, fs::file_type::directory},
      {"link to a fifo",
       [&] {
         ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
         fs::create_symlink(dir / "pipe", path);
       },
       fs::file_type::symlink},
      {"device", [&] { fs::create_symlink("/dev/zero", path); }, fs::file_type::symlink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make();
    // Reading a fifo without a writer can block and /dev/zero never ends, so the time limit covers
    // both the read and the rewrite.
    const auto start = std::chrono::steady_clock::now();
    eng::ConfigFile cfg;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cfg.read(path), eng::ConfigRead::Refused);
    const std::string read_log = testing::internal::GetCapturedStdout();
    EXPECT_NE(read_log.find("CONFIG refused " + path + " not a regular file"), std::string::npos) << read_log;
    auto [ok, log] = rewrite_wood(1);
    EXPECT_FALSE(ok);
    EXPECT_NE(log.find("CONFIG not_saved " + path), std::string::npos) << log;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // symlink_status does not follow links, so this would notice a link replaced by a regular
    // file.
    EXPECT_EQ(fs::symlink_status(path).type(), c.type);
    EXPECT_TRUE(backups().empty());
  }
}

TEST_F(HostileSave, AnUnreadableFileIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
  spit(path, "[player]\nwood=3\n");
  fs::permissions(path, fs::perms::none);
  eng::ConfigFile cfg;
  EXPECT_EQ(cfg.read(path), eng::ConfigRead::Refused);
  EXPECT_FALSE(rewrite_wood(1).first);
  // Gives the owner read permission back so that slurp can compare the contents.
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_EQ(slurp(path), "[player]\nwood=3\n");
}

TEST_F(HostileSave, AnOversizedFileIsRefusedThenBackedUpBeforeItIsReplaced) {
  // The header and key take 16 bytes, which puts the file 16 bytes over the limit.
  const std::string big = "[player]\nwood=3\n" + std::string(eng::ConfigFile::MAX_FILE_BYTES, ';');
  spit(path, big);
  eng::ConfigFile cfg;
  testing::internal::CaptureStdout();
  EXPECT_EQ(cfg.read(path), eng::ConfigRead::Refused);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("too large"), std::string::npos);
  EXPECT_TRUE(rewrite_wood(1).first);
  EXPECT_EQ(slurp(path + ".bad"), big);
  // Nothing is salvaged from a refused file, so wood=3 now lives on in the backup alone.
  EXPECT_EQ(slurp(path), "[player]\nflag=1\n");
}

TEST_F(HostileSave, ASymlinkedFileIsWrittenThroughToItsTarget) {
  fs::create_directories(dir / "real");
  spit(dir / "real" / "target.cfg", "[world]\nmap=\"snow\"\n");
  // A relative link target is resolved from the folder holding the link, here dir, not from the
  // working directory.
  fs::create_symlink("real/target.cfg", path);
  EXPECT_TRUE(rewrite_wood(4).first);
  // Renaming a new file over path itself would have turned the link into a regular file.
  EXPECT_TRUE(fs::is_symlink(path));
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load((dir / "real" / "target.cfg").string()));
  EXPECT_EQ(cfg.get_int("player", "flag", 0), 4);
  EXPECT_EQ(cfg.get_string("world", "map", ""), "snow");
  for (const auto& e : fs::directory_iterator(dir / "real"))
    EXPECT_EQ(e.path().filename(), "target.cfg");  // no temporary left beside it
}

TEST_F(HostileSave, BackupsTakeFreshNamesAndOnlyTheNewestFewAreKept) {
  fs::create_directory(path + ".bad");  // a directory in the way of the first name
  // With ".bad" taken, round i must get the suffix i, so the numbers keep rising and the highest
  // is the newest backup.
  for (int i = 1; i <= 5; ++i) {
    const std::string damaged =
        "[player]\nwood=" + std::to_string(i) + "\nbroken " + std::to_string(i) + "\n";
    spit(path, damaged);
    auto [ok, log] = rewrite_wood(i);
    ASSERT_TRUE(ok) << log;
    const std::string name = path + ".bad." + std::to_string(i);
    EXPECT_NE(log.find("kept_as=" + name + "\n"), std::string::npos) << log;
    EXPECT_EQ(slurp(name), damaged);
  }
  // The directory is listed too, because backups() matches by name and not by type. Of the five
  // files the last three remain.
  EXPECT_EQ(backups(),
            (std::vector<std::string>{"save.cfg.bad", "save.cfg.bad.3", "save.cfg.bad.4", "save.cfg.bad.5"}));
  EXPECT_TRUE(fs::is_directory(path + ".bad"));
}

TEST_F(HostileSave, StaleTemporariesOfDeadWritersAreRemoved) {
  spit(path, "[player]\nwood=1\n");
  spit(path + ".tmp2147483646", "half a wri");  // no such process
  // The parent process is alive, so its temporary counts as still being written and must stay.
  const std::string live = path + ".tmp" + std::to_string(getppid());
  spit(live, "in flight");
  // This suffix is no process number, so the file cannot be tied to a dead writer and is kept.
  spit(path + ".tmpnotapid", "x");
  testing::internal::CaptureStdout();
  eng::clean_stale_temps(path);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log, "CONFIG removed_stale " + path + ".tmp2147483646\n");
  EXPECT_FALSE(fs::exists(path + ".tmp2147483646"));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(path + ".tmpnotapid"));
  EXPECT_EQ(slurp(path), "[player]\nwood=1\n");
}

TEST_F(HostileSave, ManyKeysLoadInLinearTime) {
  std::string text = "[player]\n";
  // Comparing each new key with all earlier ones would take about 5 billion comparisons for 100000
  // keys, which the time limit below would expose.
  for (int i = 0; i < 100000; ++i) text += "key_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  spit(path, text);
  const auto start = std::chrono::steady_clock::now();
  eng::ConfigFile cfg;
  ASSERT_TRUE(cfg.load(path));
  EXPECT_EQ(cfg.get_int("player", "key_99999", 0), 99999);
  EXPECT_EQ(cfg.keys("player").size(), 100000u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));  // was 16 s
}

// On a full disk the backup cannot be written: the damaged original must stay as it was.
TEST_F(HostileSave, OnAFullDiskTheDamagedOriginalStays) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // About 20 KB fits in the 64 KB mount and would leave room for a backup if the rest were not
  // filled.
  const std::string damaged = "[player]\nwood=9\nbroken\n" + std::string(20000, ';') + "\n";
  spit(path, damaged);
  {
    std::ofstream fill(dir / "fill", std::ios::binary);
    std::string block(4096, 'f');
    // Up to 256 KB is offered to a 64 KB mount, so writing fails before the loop runs out. The
    // flush makes each block reach the file system, where the failure shows up.
    for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
  }
  auto [ok, log] = rewrite_wood(1);
  EXPECT_FALSE(ok);
  EXPECT_NE(log.find("CONFIG backup_failed " + path), std::string::npos) << log;
  EXPECT_EQ(log.find("kept_as="), std::string::npos) << log;
  EXPECT_EQ(slurp(path), damaged);
  // A partly written backup must not remain either, as it could be taken for a full copy.
  EXPECT_TRUE(backups().empty());
}

}  // namespace
