#pragma once
// Whole-file writes that either land complete or leave the old file in place.
#include <string>
#include <string_view>

namespace eng {

// Writes every byte to fd, retrying short writes; false (errno set) when the disk refuses.
bool write_all(int fd, std::string_view data);

// Writes bytes to a temporary file beside path (<path>.tmp<pid>), checks every write, the
// sync and the close, then renames it over path. False with the reason in `why` (and no
// temporary left) when any step fails.
bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& why);

}  // namespace eng
