#pragma once
// The game's names for its folders and files, handed to the engine at start-up.
#include "engine/core/paths.h"

namespace jz {

inline const eng::AppPaths APP_PATHS{
    .app_folder = "jazira",
    .save_file = "save.cfg",
    .workspace_env = "JAZIRA_WORKSPACE",
    .workspace_default = "/workspace",
    .shots_folder = "shots",
    .clip_log = "clip_out.txt",
    .perf_log = "perf_out.txt",
};

}  // namespace jz
