// Makers still to be written: each says so and writes nothing.

#include "engine/core/log.h"
#include "tools/assetgen/makers.h"

namespace jz::assetgen {

namespace {
bool not_built(const std::string& path) {
    eng::log("ASSETGEN not built yet ", path);
    return false;
}
}  // namespace

bool make_body(std::string_view, const std::string& path) { return not_built(path); }
bool make_body_texture(std::string_view, const std::string& path) { return not_built(path); }
bool make_clip(std::string_view, const std::string& path) { return not_built(path); }

}  // namespace jz::assetgen
