#include "engine/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng {

namespace {

// A settings file is a few hundred bytes; anything this large is not one of ours.
constexpr size_t MAX_FILE_BYTES = 16 * 1024 * 1024;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool valid_section_name(std::string_view s) {
  return s == trim(s) && s.find_first_of("[]\n\r\"") == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

bool valid_key(std::string_view k) {
  return !k.empty() && k == trim(k) && k.front() != ';' && k.front() != '#' &&
         k.find_first_of("=[]\n\r\"") == std::string_view::npos && k.find('\0') == std::string_view::npos;
}

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

bool unquote(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  s = s.substr(1, s.size() - 2);
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') return false;  // a bare quote inside means the text was cut or glued
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return false;
    }
  }
  return true;
}

std::string real_text(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  if (s.find_first_of(".") == std::string::npos) {
    auto e = s.find('e');
    s.insert(e == std::string::npos ? s.size() : e, ".0");
  }
  return s;
}

std::string value_text(const ConfigValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return real_text(*d);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return quote(std::get<std::string>(v));
}

bool parse_int(std::string_view s, int64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool parse_value(std::string_view s, ConfigValue& out) {
  if (s.empty()) return false;
  if (s.front() == '"') {
    std::string text;
    if (!unquote(s, text)) return false;
    out = std::move(text);
    return true;
  }
  if (s == "true" || s == "false") {
    out = (s == "true");
    return true;
  }
  int64_t i = 0;
  if (parse_int(s, i)) {
    out = i;
    return true;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec == std::errc() && end == s.data() + s.size()) {
    out = d;
    return true;
  }
  return false;
}

bool read_whole(int fd, std::string& out) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > MAX_FILE_BYTES) return false;
  }
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ConfigFile::parse(const std::string& text, int& bad_line) {
  std::string_view rest = text;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  Section* current = nullptr;
  int line_no = 0;
  auto fail = [&] {
    bad_line = line_no;
    return false;
  };
  while (!rest.empty()) {
    ++line_no;
    auto nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      if (name.empty() || name.back() != ']') return fail();
      name.remove_suffix(1);
      if (!valid_section_name(name)) return fail();
      current = &section_for(std::string(name));
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string_view::npos) return fail();
    std::string_view key = trim(line.substr(0, eq));
    ConfigValue value;
    if (!valid_key(key) || !parse_value(trim(line.substr(eq + 1)), value)) return fail();
    if (!current) current = &section_for("");  // keys before any header
    std::string k(key);
    bool replaced = false;
    for (auto& e : current->entries)
      if (e.first == k) e.second = value, replaced = true;
    if (!replaced) current->entries.emplace_back(std::move(k), std::move(value));
  }
  return true;
}

bool ConfigFile::load(const std::string& path) {
  sections_.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) log("CONFIG unreadable ", path, " ", std::strerror(errno));
    return false;
  }
  std::string text;
  bool read_ok = read_whole(fd, text);
  int read_errno = errno;
  close(fd);
  if (!read_ok) {
    log("CONFIG unreadable ", path, " ", std::strerror(read_errno));
    return false;
  }
  int bad_line = 0;
  if (!parse(text, bad_line)) {
    sections_.clear();
    log("CONFIG damaged ", path, " line ", bad_line);
    return false;
  }
  return true;
}

std::string ConfigFile::to_text() const {
  std::string out;
  auto write_entries = [&](const Section& s) {
    for (const auto& [k, v] : s.entries) out += k + "=" + value_text(v) + "\n";
  };
  // Keys without a section must come before the first header to read back as such.
  for (const auto& s : sections_)
    if (s.name.empty()) write_entries(s);
  for (const auto& s : sections_) {
    if (s.name.empty() || s.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    out += "[" + s.name + "]\n";
    write_entries(s);
  }
  return out;
}

bool ConfigFile::save(const std::string& path) const {
  std::string folder = folder_of(path);
  if (!ensure_dir(folder)) {
    log("CONFIG save failed ", path, " no folder");
    return false;
  }
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("CONFIG save failed ", path, " ", std::strerror(errno));
    return false;
  }
  bool ok = write_all(fd, to_text()) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
    log("CONFIG save failed ", path, " ", std::strerror(errno));
    unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return true;
}

const ConfigValue* ConfigFile::find(const std::string& section, const std::string& key) const {
  for (const auto& s : sections_) {
    if (s.name != section) continue;
    for (const auto& e : s.entries)
      if (e.first == key) return &e.second;
  }
  return nullptr;
}

ConfigFile::Section& ConfigFile::section_for(const std::string& name) {
  for (auto& s : sections_)
    if (s.name == name) return s;
  sections_.push_back({name, {}});
  return sections_.back();
}

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
  return find(section, key) != nullptr;
}

ConfigValue ConfigFile::get_value(const std::string& section, const std::string& key,
                                  const ConfigValue& def) const {
  const ConfigValue* v = find(section, key);
  return v ? *v : def;
}

int64_t ConfigFile::get_int(const std::string& section, const std::string& key, int64_t def) const {
  const ConfigValue* v = find(section, key);
  if (!v) return def;
  if (auto* i = std::get_if<int64_t>(v)) return *i;
  int64_t parsed = 0;
  if (auto* s = std::get_if<std::string>(v); s && parse_int(trim(*s), parsed)) return parsed;
  return def;
}

std::string ConfigFile::get_string(const std::string& section, const std::string& key,
                                   const std::string& def) const {
  const ConfigValue* v = find(section, key);
  if (!v) return def;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  if (auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
  return def;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, const ConfigValue& value) {
  if (!valid_section_name(section) || !valid_key(key)) {
    log("CONFIG refused key [", section, "] ", key);
    return;
  }
  Section& s = section_for(section);
  for (auto& e : s.entries)
    if (e.first == key) {
      e.second = value;
      return;
    }
  s.entries.emplace_back(key, value);
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
  for (auto& s : sections_) {
    if (s.name != section) continue;
    std::erase_if(s.entries, [&](const auto& e) { return e.first == key; });
  }
  std::erase_if(sections_, [](const Section& s) { return s.entries.empty(); });
}

std::vector<std::string> ConfigFile::sections() const {
  std::vector<std::string> out;
  for (const auto& s : sections_)
    if (!s.entries.empty()) out.push_back(s.name);
  return out;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  for (const auto& s : sections_)
    if (s.name == section)
      for (const auto& e : s.entries) out.push_back(e.first);
  return out;
}

}  // namespace eng
