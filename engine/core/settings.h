#pragma once
// A sectioned key/value text file:
//   [player]
//   skin=2
//   owned="0,2,5"
// Integers are bare, reals carry a decimal point, booleans are true/false and texts are
// double-quoted with \" \\ \n escaped. Sections and keys keep their first-seen order, so a
// read-modify-write changes only the lines it means to.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

using ConfigValue = std::variant<int64_t, double, bool, std::string>;

enum class ConfigRead {
  Clean,     // every line parsed
  Salvaged,  // some lines were malformed and skipped, each with a log line
  Missing,   // no file
  Refused,   // not a regular file, too large or unreadable: nothing read, with a log line
};

class ConfigFile {
 public:
  // A settings file is a few hundred bytes (a few MB with progress); larger ones are refused.
  static constexpr size_t MAX_FILE_BYTES = 4u << 20;

  // Replaces the contents with every well-formed key of the file; never blocks on a FIFO.
  ConfigRead read(const std::string& path);
  // read() that tells whether anything was read (clean or salvaged).
  bool load(const std::string& path);
  // Replaces the contents with the keys of a text in the file's form; lines that do not parse
  // are skipped and counted. `where` names the source in log lines.
  int parse_text(std::string_view text, const std::string& where);
  // Writes the whole config through a temporary file beside the real file and a rename over
  // it (through a symlink to its target), creating the folder. Refuses to replace anything
  // that is not a regular file.
  bool save(const std::string& path) const;

  bool has_section_key(const std::string& section, const std::string& key) const;
  ConfigValue get_value(const std::string& section, const std::string& key, const ConfigValue& def) const;
  // Integers, or texts holding an integer; anything else gives def.
  int64_t get_int(const std::string& section, const std::string& key, int64_t def) const;
  // get_int limited to lo..hi: a value outside gives def and a log line.
  int64_t get_int_in(const std::string& section, const std::string& key, int64_t def, int64_t lo,
                     int64_t hi) const;
  // Texts, or integers as decimal text; anything else gives def.
  std::string get_string(const std::string& section, const std::string& key, const std::string& def) const;

  // Replaces an existing value in place or appends the key (and its section).
  // Names that could not be read back (brackets, '=', quotes, line breaks) are refused.
  void set_value(const std::string& section, const std::string& key, const ConfigValue& value);
  void erase_section_key(const std::string& section, const std::string& key);

  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;

  std::string to_text() const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, ConfigValue>> entries;
    std::unordered_map<std::string, size_t> index;  // key -> entry
  };
  const ConfigValue* find(const std::string& section, const std::string& key) const;
  Section& section_for(const std::string& name);
  void put(Section& s, std::string key, ConfigValue value);
  void clear();

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> section_index_;
};

// Start-up tidying: removes temporary files that writers of `path` killed mid-write left
// behind (their process is gone), with a log line each.
void clean_stale_temps(const std::string& path);

// A verified copy of a damaged settings file under a fresh name beside it ("<path>.bad", then
// "<path>.bad.1", ...); the newest few copies are kept. The copy's name, or nullopt with a log
// line when it could not be written and read back identical.
std::optional<std::string> back_up(const std::string& path);

// Read-modify-write: reads what is readable, backs a damaged file up first (and leaves it
// untouched when that fails or when it is not a regular file), applies change and saves.
bool rewrite(const std::string& path, const std::function<void(ConfigFile&)>& change);

// One reading of a settings file shared by the readers of a scene's set-up: while a SharedRead
// of the path lives, the first load_shared reads the file and later ones get the same keys;
// a rewrite of the path keeps them current. Nested SharedReads of the same path share one.
class SharedRead {
 public:
  explicit SharedRead(std::string path);
  ~SharedRead();
  SharedRead(const SharedRead&) = delete;
  SharedRead& operator=(const SharedRead&) = delete;

 private:
  friend bool load_shared(const std::string& path, ConfigFile& out);
  friend bool rewrite(const std::string& path, const std::function<void(ConfigFile&)>& change);

  static SharedRead* for_path(const std::string& path);

  std::string path_;
  SharedRead* outer_;
  std::optional<ConfigFile> keys_;  // the reading, once made; empty when nothing was readable
  bool read_ = false;
};

// ConfigFile::load, through the shared reading of the path when one lives.
bool load_shared(const std::string& path, ConfigFile& out);
// Settings files read from disk by this process so far.
uint64_t config_file_reads();

}  // namespace eng
