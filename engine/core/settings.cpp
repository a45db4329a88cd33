/*
 * Reads, edits and writes settings files made of [section] headers and key=value lines. parse_text
 * fills ordered sections with index maps beside them, and to_text turns these back into lines.
 * save replaces the file as a whole; rewrite joins read, change and save, and backs up a damaged
 * or refused file before anything overwrites it. While a SharedRead for a path is alive,
 * load_shared goes to the disk once for it and rewrite refreshes its copy. The read counter and
 * the SharedRead chain are plain globals without a lock.
 */
#include "engine/core/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/check.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng {

namespace {

// Damaged lines logged one by one before the rest are only counted.
constexpr int MAX_SKIP_LINES_LOGGED = 20;
// Backups of damaged files kept beside the file.
constexpr int KEEP_BACKUPS = 3;

uint64_t file_reads = 0;
// Head of the stack of live SharedRead objects, linked outwards through outer_.
SharedRead* innermost_shared = nullptr;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Well-formed UTF-8 without overlong forms, surrogates or NULs.
bool valid_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0, n = s.size(); i < n;) {
    const unsigned c = p[i];
    if (c == 0) return false;
    // The leading one bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0x80 matches no case and gives 0.
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > n) return false;
    // The mask keeps the payload of the first byte. For 0xC3 0xA9 it is 0x1F, leaving 3, and the
    // loop makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static constexpr uint32_t MIN_CP[] = {0, 0, 0x80, 0x800, 0x10000};
    // The minimum for each length catches overlong forms: 0xC0 0xAF decodes to 0x2F, which is
    // below 0x80.
    if (cp < MIN_CP[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

bool has_control(std::string_view s) {
  // Without the cast, bytes of multi-byte characters would be negative where char is signed and
  // count as control characters.
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The empty name passes, since it stands for the keys before any header. Names are written without
// escapes, so characters that would break a header are refused.
bool valid_section_name(std::string_view s) {
  return s == trim(s) && s.find_first_of("[]\"") == std::string_view::npos && !has_control(s);
}

// A key must read back as itself: not a comment, not a byte-order mark, no line structure.
bool valid_key(std::string_view k) {
  // parse_text cuts a line at its first '=', so one inside a key would move the split.
  return !k.empty() && k == trim(k) && k.front() != ';' && k.front() != '#' &&
         k.substr(0, 3) != "\xEF\xBB\xBF" && k.find_first_of("=[]\"") == std::string_view::npos &&
         !has_control(k);
}

// The inverse of unquote. Line ends must be escaped because a value has to fit on one line of the
// file.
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

// On failure out may already hold part of the text, which is why parse_value passes a local
// string.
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
    // In "abc\" the last quote was really an escaped one; with the outer quotes stripped, the
    // backslash has nothing after it.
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
  // std::from_chars reads "nan", "inf" and "-inf", so parse_value gets these values back.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  // Without a point, 5.0 would be written as 5 and read back as an integer. The ".0" goes before
  // an exponent: 1e+30 becomes 1.0e+30.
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
  // What is left is taken to be a string, so a new alternative in ConfigValue needs its own test
  // above.
  return quote(std::get<std::string>(v));
}

// The whole text must be the number. "12x" returns false, though out may already hold 12.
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
  // Integers are tried first, so 5 is an int64_t and 5.0 a double. A whole number too large for
  // int64_t, such as 9223372036854775808, falls through and becomes a double.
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

std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symlinks ends at (the path itself when it is no link).
std::string resolve_links(std::string path) {
  // The limit ends loops of links. After 16 hops the result may still be a link, which save
  // refuses as not a regular file.
  for (int hops = 0; hops < 16; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string to(static_cast<size_t>(PATH_MAX), '\0');
    ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n <= 0) return path;
    to.resize(static_cast<size_t>(n));
    // A relative target counts from the link's own folder: "/a/x" pointing to "../b/y" becomes
    // "/a/../b/y".
    path = to.front() == '/' ? to : folder_of(path) + "/" + to;
  }
  return path;
}

// Failures are not reported; callers treat their file as written either way.
void sync_folder(const std::string& folder) {
  int dir_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  fsync(dir_fd);
  close(dir_fd);
#ifdef __EMSCRIPTEN__
  // In the browser the folder is an IndexedDB mount (web/pre.js): write it through.
  EM_ASM({
    if (Module.jzSyncSave) Module.jzSyncSave();
  });
#endif
}

// Names in folder that are prefix followed by a decimal number, with that number.
std::vector<std::pair<long, std::string>> numbered_names(const std::string& folder,
                                                         const std::string& prefix) {
  std::vector<std::pair<long, std::string>> out;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return out;
  while (const dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    int64_t n = 0;
    // The rest of the name must be all number: with prefix "s.bad.", "s.bad.12" gives 12 and
    // "s.bad.x" is left out. The upper bound keeps the number within a 32-bit pid.
    if (parse_int(name.substr(prefix.size()), n) && n >= 0 && n <= INT32_MAX)
      out.emplace_back(static_cast<long>(n), std::string(name));
  }
  closedir(dir);
  return out;
}

// lstat does not follow links, so a symlink is never regular here and the functions that delete
// files leave it alone.
bool is_regular(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Drops the oldest regular backups beyond KEEP_BACKUPS.
void prune_backups(const std::string& path) {
  const std::string folder = folder_of(path), base = name_of(path) + ".bad";
  std::vector<std::pair<long, std::string>> found = numbered_names(folder, base + ".");
  // The name without a number is the first one back_up takes, so it sorts as 0, the oldest.
  if (is_regular(path + ".bad")) found.emplace_back(0, base);
  std::erase_if(found, [&](const auto& f) { return !is_regular(folder + "/" + f.second); });
  std::sort(found.begin(), found.end());
  // With 5 found, indices 0 and 1 are dropped. Adding on the left avoids the wrap that
  // found.size() - KEEP_BACKUPS would have with fewer than three.
  for (size_t i = 0; i + KEEP_BACKUPS < found.size(); ++i) {
    if (unlink((folder + "/" + found[i].second).c_str()) == 0)
      log("CONFIG backup_dropped ", folder, "/", found[i].second);
  }
}

}  // namespace

// Replaces the whole content and returns the number of damaged lines. Those are dropped one by one
// while the good lines around them are kept; where is used only in the log.
int ConfigFile::parse_text(std::string_view rest, const std::string& where) {
  clear();
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  Section* current = nullptr;
  bool lost = false;  // after a broken header the keys belong to no section we know
  int line_no = 0, skipped = 0;
  auto skip = [&] {
    if (++skipped <= MAX_SKIP_LINES_LOGGED) log("CONFIG damaged ", where, " line ", line_no, " skipped");
  };
  while (!rest.empty()) {
    ++line_no;
    auto nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // On a last line without a newline, nl + 1 would wrap to 0 and the loop would never advance.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (!valid_utf8(line)) {
      // An unreadable header still ends the section before it; otherwise the keys that follow
      // would land in the wrong section.
      if (line.front() == '[') lost = true;
      skip();
      continue;
    }
    if (line.front() == '[') {
      std::string_view name = line.substr(1);
      lost = name.empty() || name.back() != ']' || !valid_section_name(name.substr(0, name.size() - 1));
      if (lost) {
        skip();
        continue;
      }
      // A repeated header continues the section made earlier. current points into sections_, which
      // may move as it grows, so it is replaced after each call of section_for.
      current = &section_for(std::string(name.substr(0, name.size() - 1)));
      continue;
    }
    auto eq = line.find('=');
    std::string_view key = trim(line.substr(0, eq));
    ConfigValue value;
    if (lost || eq == std::string_view::npos || !valid_key(key) ||
        !parse_value(trim(line.substr(eq + 1)), value)) {
      skip();
      continue;
    }
    if (!current) current = &section_for("");  // keys before any header
    // For a duplicate key the later value wins, in the place of the first.
    put(*current, std::string(key), std::move(value));
  }
  if (skipped > MAX_SKIP_LINES_LOGGED)
    log("CONFIG damaged ", where, " more_lines_skipped=", skipped - MAX_SKIP_LINES_LOGGED);
  return skipped;
}

// A missing or refused file leaves the object empty, and the attempt is counted all the same.
ConfigRead ConfigFile::read(const std::string& path) {
  clear();
  ++file_reads;
  FileRead file = read_regular_file(path, MAX_FILE_BYTES);
  if (file.status == ReadStatus::Missing) return ConfigRead::Missing;
  if (!file.ok()) {
    log("CONFIG refused ", path, " ", file.why, ", using defaults");
    return ConfigRead::Refused;
  }
  const int skipped = parse_text(file.bytes, path);
  if (skipped == 0) return ConfigRead::Clean;
  size_t kept = 0;
  for (const Section& s : sections_) kept += s.entries.size();
  log("CONFIG salvaged ", path, " keys=", kept, " skipped_lines=", skipped);
  return ConfigRead::Salvaged;
}

// A salvaged file counts as loaded; callers that must know about lost lines use read.
bool ConfigFile::load(const std::string& path) {
  ConfigRead r = read(path);
  return r == ConfigRead::Clean || r == ConfigRead::Salvaged;
}

void ConfigFile::clear() {
  sections_.clear();
  section_index_.clear();
}

std::string ConfigFile::to_text() const {
  std::string out;
  auto write_entries = [&](const Section& s) {
    for (const auto& [k, v] : s.entries) out += k + "=" + value_text(v) + "\n";
  };
  // Keys without a section must come before the first header to read back as such.
  for (const auto& s : sections_)
    if (s.name.empty()) write_entries(s);
  // A section without entries gets no header, so it does not survive a save.
  for (const auto& s : sections_) {
    if (s.name.empty() || s.entries.empty()) continue;
    if (!out.empty()) out += '\n';
    out += "[" + s.name + "]\n";
    write_entries(s);
  }
  return out;
}

bool ConfigFile::save(const std::string& path) const {
  // Writing to the end of the link chain keeps the link itself in place; replacing path would turn
  // it into a plain file.
  const std::string target = resolve_links(path);
  struct stat st {};
  // A missing target passes, because lstat fails and the file is then created.
  if (lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    log("CONFIG save failed ", path, " not a regular file");
    return false;
  }
  std::string folder = folder_of(target);
  if (!ensure_dir(folder)) {
    log("CONFIG save failed ", path, " no folder");
    return false;
  }
  std::string why;
  if (!write_file_replacing(target, to_text(), why)) {
    log("CONFIG save failed ", path, " ", why);
    return false;
  }
  sync_folder(folder);  // makes the rename itself durable
  return true;
}

// The pointer leads into the entries and holds only until the object is next changed.
const ConfigValue* ConfigFile::find(const std::string& section, const std::string& key) const {
  auto s = section_index_.find(section);
  if (s == section_index_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  auto e = sec.index.find(key);
  return e == sec.index.end() ? nullptr : &sec.entries[e->second].second;
}

ConfigFile::Section& ConfigFile::section_for(const std::string& name) {
  // The index is the size before the push, which is just where the new section lands. The returned
  // reference holds until another section is added.
  auto [it, fresh] = section_index_.try_emplace(name, sections_.size());
  if (fresh) sections_.push_back({name, {}, {}});
  return sections_[it->second];
}

void ConfigFile::put(Section& s, std::string key, ConfigValue value) {
  // The map takes a copy of the key, so the original can still be moved into the entry below.
  auto [it, fresh] = s.index.try_emplace(key, s.entries.size());
  if (fresh)
    s.entries.emplace_back(std::move(key), std::move(value));
  else
    s.entries[it->second].second = std::move(value);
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
  // A quoted number such as "12" is accepted too. A double or bool gives def and is not rounded or
  // converted.
  if (auto* s = std::get_if<std::string>(v); s && parse_int(trim(*s), parsed)) return parsed;
  return def;
}

std::string ConfigFile::get_string(const std::string& section, const std::string& key,
                                   const std::string& def) const {
  const ConfigValue* v = find(section, key);
  if (!v) return def;
  if (auto* s = std::get_if<std::string>(v)) return *s;
  // An unquoted number is stored as an integer, so 007 in the file comes back as "7".
  if (auto* i = std::get_if<int64_t>(v)) return std::to_string(*i);
  return def;
}

int64_t ConfigFile::get_int_in(const std::string& section, const std::string& key, int64_t def, int64_t lo,
                               int64_t hi) const {
  const int64_t v = get_int(section, key, def);
  // def itself is not checked: with the key missing and def outside lo to hi, the line below is
  // logged and def is still returned.
  if (v >= lo && v <= hi) return v;
  std::string stored = has_section_key(section, key) ? value_text(*find(section, key)) : std::to_string(v);
  log("CONFIG out_of_range [", section, "] ", key, "=", stored, " used=", def);
  return def;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, const ConfigValue& value) {
  // These are the name checks of parse_text; without them a saved line could read back as
  // something else. The caller learns of a refusal only through the log.
  if (!valid_section_name(section) || !valid_key(key)) {
    log("CONFIG refused key [", section, "] ", key);
    return;
  }
  put(section_for(section), key, value);
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
  auto s = section_index_.find(section);
  if (s == section_index_.end()) return;
  Section& sec = sections_[s->second];
  auto e = sec.index.find(key);
  if (e == sec.index.end()) return;
  sec.entries.erase(sec.entries.begin() + static_cast<std::ptrdiff_t>(e->second));
  // Erasing shifts the later entries down: with a, b, c, removing b moves c from 2 to 1, so the
  // index is rebuilt.
  sec.index.clear();
  for (size_t i = 0; i < sec.entries.size(); ++i) sec.index[sec.entries[i].first] = i;
  if (!sec.entries.empty()) return;
  // The last key takes its section with it. s must be read before section_index_ is cleared, which
  // invalidates it.
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(s->second));
  section_index_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) section_index_[sections_[i].name] = i;
}

// Sections that have a header but no keys are left out; keys before any header appear under the
// empty name.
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

void clean_stale_temps(const std::string& path) {
  std::vector<std::string> files = {path};
  // Temporary files may lie beside the link or beside the file it leads to, so both folders are
  // searched.
  if (std::string target = resolve_links(path); target != path) files.push_back(target);
  for (const std::string& file : files) {
    const std::string folder = folder_of(file);
    for (const auto& [pid, name] : numbered_names(folder, name_of(file) + ".tmp")) {
      // Signal 0 only asks whether the process exists, and EPERM means it does under another user.
      // This process's own number counts as stale, so call this only when no save of the file is
      // under way.
      const bool alive = pid != getpid() && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
      if (alive || !is_regular(folder + "/" + name)) continue;
      if (unlink((folder + "/" + name).c_str()) == 0) log("CONFIG removed_stale ", folder, "/", name);
    }
  }
}

std::optional<std::string> back_up(const std::string& path) {
  auto fail = [&](const std::string& why) {
    log("CONFIG backup_failed ", path, " ", why);
    return std::nullopt;
  };
  // The limit is 16 times that of read, so a file too large to parse can still be kept.
  FileRead original = read_regular_file(path, ConfigFile::MAX_FILE_BYTES * 16);
  if (!original.ok()) return fail(original.why);
  long next = 0;
  // Numbers go on from the highest in use: with .bad.1 and .bad.4 the next is 5. With none the
  // plain .bad is tried, and if it exists the loop moves on to .bad.1.
  for (const auto& used : numbered_names(folder_of(path), name_of(path) + ".bad."))
    next = std::max(next, used.first + 1);
  for (int tries = 0; tries < 16; ++tries, ++next) {
    const std::string name = next == 0 ? path + ".bad" : path + ".bad." + std::to_string(next);
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;  // never overwrite an older backup (or anything else)
    if (fd < 0) return fail(name + " " + std::strerror(errno));
    bool ok = write_all(fd, original.bytes) && fsync(fd) == 0;
    // Kept now because close and unlink can change errno before the message is built.
    const int write_errno = errno;
    ok = close(fd) == 0 && ok;
    // The copy is compared byte for byte because rewrite goes on to replace the original.
    FileRead copy = read_regular_file(name, original.bytes.size());
    if (!ok || !copy.ok() || copy.bytes != original.bytes) {
      unlink(name.c_str());
      return fail(name + " " + (ok ? "does not read back the same" : std::strerror(write_errno)));
    }
    sync_folder(folder_of(path));
    // Older backups are dropped only after the new one is confirmed, so a failed attempt costs
    // none of them.
    prune_backups(path);
    return name;
  }
  return fail("no free backup name");
}

bool rewrite(const std::string& path, const std::function<void(ConfigFile&)>& change) {
  ConfigFile cfg;
  const ConfigRead got = cfg.read(path);
  // A missing file needs no backup; change then starts from an empty object, as it does after a
  // refused read.
  if (got == ConfigRead::Salvaged || got == ConfigRead::Refused) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      log("CONFIG not_saved ", path, " not a regular file");
      return false;
    }
    std::optional<std::string> kept = back_up(path);
    if (!kept) {
      log("CONFIG not_saved ", path, " the damaged file stays until a backup is written");
      return false;
    }
    log("CONFIG damaged ", path, " kept_as=", *kept);
  }
  change(cfg);
  if (!cfg.save(path)) return false;
  // Without this refresh, load_shared would go on handing out the keys from before the save.
  if (SharedRead* shared = SharedRead::for_path(path)) {
    shared->read_ = true;
    shared->keys_ = cfg;
  }
  return true;
}

// The object links its own address into the chain, so it must stay where it was built.
SharedRead::SharedRead(std::string path) : path_(std::move(path)), outer_(innermost_shared) {
  innermost_shared = this;
}

SharedRead::~SharedRead() {
  // Only the innermost object may end, so they go in reverse order of creation; otherwise the head
  // would point to the wrong one.
  JZ_CHECK(innermost_shared == this, "shared reads end in the order they began");
  innermost_shared = outer_;
}

SharedRead* SharedRead::for_path(const std::string& path) {
  SharedRead* outermost = nullptr;
  // The last match on the way out wins, so nested objects for one path share the outermost copy.
  // Paths are compared as text, without resolving links.
  for (SharedRead* r = innermost_shared; r; r = r->outer_)
    if (r->path_ == path) outermost = r;
  return outermost;
}

bool load_shared(const std::string& path, ConfigFile& out) {
  SharedRead* shared = SharedRead::for_path(path);
  if (!shared) return out.load(path);
  if (!shared->read_) {
    // Set before the load, so a failed read is remembered as well and not repeated.
    shared->read_ = true;
    ConfigFile cfg;
    if (cfg.load(path)) shared->keys_ = std::move(cfg);
  }
  // After a failed read out is emptied, just as a direct load would leave it.
  out = shared->keys_.value_or(ConfigFile());
  return shared->keys_.has_value();
}

// Counts calls of ConfigFile::read, failed ones included; the reads made by back_up are not in it.
uint64_t config_file_reads() { return file_reads; }

}  // namespace eng
