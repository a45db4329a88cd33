#pragma once
// The layer table (layers.txt at the project root) and the scan of a source tree against it:
// every #include of a file the table holds must name a header of its own layer or of one
// below it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

struct Layer {
  std::string name;
  std::vector<std::string> holds;  // folders or single files, relative to the root
  std::vector<std::string> uses;   // the layers directly below it
};

class LayerTable {
 public:
  // One layer per line, lowest first: "name folder... : used...". '#' starts a comment.
  // Gives nullopt, with the reason in error, for a use that names no earlier line.
  static std::optional<LayerTable> parse(std::string_view text, std::string& error);

  const std::vector<Layer>& layers() const { return layers_; }
  // The layer holding a path: the one whose folder or file is the longest prefix of it.
  const Layer* owner(std::string_view path) const;
  // True for the same layer and for every layer reached through uses.
  bool may_use(const Layer& from, const Layer& to) const;

 private:
  std::vector<Layer> layers_;
  std::vector<std::vector<bool>> reaches_;  // [from][to], by position in layers_
};

struct UpwardInclude {
  std::string file;  // relative to the root
  int line = 0;
  std::string header;  // as written in the include
  std::string from, to;
  std::string text() const;  // "file:line: includes "header": from may not use to"
};

// Scans the .h and .cpp files the table holds under root. An include is checked when its
// first folder is a layer's folder or a folder at the root (tests/, tools/: above every layer);
// other includes (system headers, a header beside the file) are left alone.
std::vector<UpwardInclude> find_upward_includes(const std::filesystem::path& root, const LayerTable& table);

}  // namespace layering
