/*
 * Turns the layer table into a list of layers with a reach row for each, then holds the includes
 * of a source tree against it. A line may name just earlier lines, so the rows it builds on are
 * complete when it is read and no cycle can form. The scan gathers the held files, resolves both
 * the file and its header to layers through owner, and asks may_use about the pair.
 */
#include "tests/layering/layer_table.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace layering {

namespace {

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// True when path is held or lies inside held (whole folder names only).
bool inside(std::string_view path, std::string_view held) {
  // substr clamps to the length of path, so a shorter path simply compares unequal. The next line
  // rejects "rightmost/r.h" for "right", since the character after the prefix is 'm' and not '/'.
  if (path.substr(0, held.size()) != held) return false;
  return path.size() == held.size() || path[held.size()] == '/';
}

std::optional<Layer> parse_line(std::string_view line) {
  // Without a '#', find gives npos and substr keeps the whole line. The colon below works the same
  // way: a line without one is all name and folders, and uses stays empty.
  line = line.substr(0, line.find('#'));
  size_t colon = line.find(':');
  std::vector<std::string> held = words(line.substr(0, colon));
  if (held.empty()) return std::nullopt;
  Layer layer;
  layer.name = held.front();
  layer.holds.assign(held.begin() + 1, held.end());
  if (colon != std::string_view::npos) layer.uses = words(line.substr(colon + 1));
  return layer;
}

}  // namespace

std::optional<LayerTable> LayerTable::parse(std::string_view text, std::string& error) {
  LayerTable table;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::optional<Layer> layer = parse_line(line);
    if (!layer) continue;
    // The row ends at the layer itself, so the layer at position i has i + 1 entries.
    std::vector<bool> reaches(table.layers_.size() + 1, false);
    reaches.back() = true;  // itself
    for (const std::string& use : layer->uses) {
      // The layer being read is not in the table yet, so naming itself fails just like naming a
      // later line.
      auto below = std::find_if(table.layers_.begin(), table.layers_.end(),
                                [&](const Layer& l) { return l.name == use; });
      if (below == table.layers_.end()) {
        error = layer->name + " uses " + use + ", which is not a line above it";
        return std::nullopt;
      }
      // The row of the lower layer already holds all it reaches, so merging the direct uses gives
      // the full reach. With eng {1} and ground {1,1}, a third layer using ground gets {1,1,1}.
      const std::vector<bool>& through = table.reaches_[below - table.layers_.begin()];
      for (size_t i = 0; i < through.size(); ++i) reaches[i] = reaches[i] || through[i];
    }
    // Both vectors grow together, since a layer and its row are matched by position.
    table.layers_.push_back(std::move(*layer));
    table.reaches_.push_back(std::move(reaches));
  }
  return table;
}

// The longest match wins: "right/main.cpp" is held by "right" (5 characters) and by its own entry
// (14), so the latter owns it. On a tie the earlier line stays. The pointer refers into layers_
// and must not outlive the table.
const Layer* LayerTable::owner(std::string_view path) const {
  const Layer* best = nullptr;
  size_t best_length = 0;
  for (const Layer& l : layers_)
    for (const std::string& held : l.holds)
      if (held.size() > best_length && inside(path, held)) {
        best = &l;
        best_length = held.size();
      }
  return best;
}

bool LayerTable::may_use(const Layer& from, const Layer& to) const {
  // Positions come from addresses, so both arguments must be elements of this table's layers_, not
  // copies.
  const std::vector<bool>& reaches = reaches_[&from - layers_.data()];
  size_t to_index = &to - layers_.data();
  // A layer further down the list lies past the end of the row; the size test turns that into
  // false.
  return to_index < reaches.size() && reaches[to_index];
}

std::string UpwardInclude::text() const {
  return file + ":" + std::to_string(line) + ": includes \"" + header + "\": " + from + " may not use " + to;
}

namespace {

bool is_source(const std::filesystem::path& p) { return p.extension() == ".h" || p.extension() == ".cpp"; }

// The files a layer holds, each once, in a stable order.
std::vector<std::filesystem::path> held_files(const std::filesystem::path& root, const LayerTable& table) {
  std::vector<std::filesystem::path> files;
  for (const Layer& l : table.layers())
    for (const std::string& held : l.holds) {
      std::filesystem::path p = root / held;
      // A file named in the table is taken whatever its extension. A path that does not exist
      // matches neither branch, so a layer may be listed before its folder is there.
      if (std::filesystem::is_regular_file(p)) {
        files.push_back(p);
      } else if (std::filesystem::is_directory(p)) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(p))
          if (e.is_regular_file() && is_source(e.path())) files.push_back(e.path());
      }
    }
  // Sorting puts equal paths side by side for unique, and makes the report independent of the
  // directory order. A file can come up twice, through its folder and through its own entry.
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

void check_file(const std::filesystem::path& root, const std::filesystem::path& file, const LayerTable& table,
                std::vector<UpwardInclude>& out) {
  static const std::regex INCLUDE(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  const std::string rel = std::filesystem::relative(file, root).generic_string();
  // The owner is looked up afresh, because the layer whose folder led to this file need not be the
  // one that owns it.
  const Layer* from = table.owner(rel);
  if (!from) return;
  std::ifstream in(file);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, INCLUDE)) continue;
    const std::string header = m[1];
    size_t slash = header.find('/');
    if (slash == std::string::npos) continue;  // a system header or one beside the file
    if (const Layer* to = table.owner(header)) {
      if (!table.may_use(*from, *to)) out.push_back({rel, number, header, from->name, to->name});
    } else if (std::string top = header.substr(0, slash); std::filesystem::is_directory(root / top)) {
      // The header has no layer, but its first folder exists at the root, so it counts as above
      // the table. With no such folder, as for <glm/glm.hpp>, the include is taken as external.
      out.push_back({rel, number, header, from->name, top + "/ (above every layer)"});
    }
  }
}

}  // namespace

std::vector<UpwardInclude> find_upward_includes(const std::filesystem::path& root, const LayerTable& table) {
  std::vector<UpwardInclude> out;
  for (const std::filesystem::path& f : held_files(root, table)) check_file(root, f, table, out);
  return out;
}

}  // namespace layering
