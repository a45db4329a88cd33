#pragma once
// The saved-state file: the readers of a scene's set-up share one reading of it (the scene
// holds an eng::SharedRead), and every writer rewrites it whole after reading it, so keys
// written by other parts survive.
#include <functional>

#include "engine/core/settings.h"

namespace jz {

// Reads every readable key of save.cfg into cfg (the shared reading while one lives); false
// (cfg empty) when it is missing or refused.
bool read_save(eng::ConfigFile& cfg);
// Read-modify-write of save.cfg: the current file (or nothing when it cannot be read) with
// change applied, written back through a temporary file and a rename. A damaged file is
// first kept as a verified backup (save.cfg.bad, save.cfg.bad.1, ...), or left untouched.
void write_save(const std::function<void(eng::ConfigFile&)>& change);

}  // namespace jz
