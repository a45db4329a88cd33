#pragma once
// A sectioned key/value text file:
//   [player]
//   skin=2
//   owned="0,2,5"
// Integers are bare, reals carry a decimal point, booleans are true/false and texts are
// double-quoted with \" \\ \n escaped. Sections and keys keep their first-seen order, so a
// read-modify-write changes only the lines it means to.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

using ConfigValue = std::variant<int64_t, double, bool, std::string>;

class ConfigFile {
 public:
  // Replaces the contents with the file's. False, leaving the config empty, when the file is
  // missing, unreadable or damaged (any line that does not parse).
  bool load(const std::string& path);
  // Writes the whole config through a temporary file and a rename, creating the folder.
  bool save(const std::string& path) const;

  bool has_section_key(const std::string& section, const std::string& key) const;
  ConfigValue get_value(const std::string& section, const std::string& key, const ConfigValue& def) const;
  // Integers, or texts holding an integer; anything else gives def.
  int64_t get_int(const std::string& section, const std::string& key, int64_t def) const;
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
  };
  const ConfigValue* find(const std::string& section, const std::string& key) const;
  Section& section_for(const std::string& name);
  bool parse(const std::string& text, int& bad_line);

  std::vector<Section> sections_;
};

}  // namespace eng
