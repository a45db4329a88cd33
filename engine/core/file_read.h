#pragma once
// Bounded reads of whole files: never blocks on a FIFO or a device and never reads more than
// the caller allows, so a hostile path cannot hang or exhaust the game.
#include <cstddef>
#include <string>

namespace eng {

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Unreadable };

struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when status is Ok
  std::string why;    // a short reason otherwise ("not a regular file", "too large bytes=...")
  bool ok() const { return status == ReadStatus::Ok; }
};

// Opens without blocking, refuses anything but a regular file and files over max_bytes.
FileRead read_regular_file(const std::string& path, size_t max_bytes);

}  // namespace eng
