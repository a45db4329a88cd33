/*
 * Reads a file in one pass: open, examine the open descriptor, then read to the end. Each way out
 * after a successful open closes the descriptor, and failures carry a status and a short reason
 * with no bytes.
 */
#include "engine/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

namespace {

FileRead failed(ReadStatus status, std::string why) {
  FileRead r;
  r.status = status;
  r.why = std::move(why);
  return r;
}

}  // namespace

FileRead read_regular_file(const std::string& path, size_t max_bytes) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before its type could
  // be examined.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a directory, so the file cannot exist either.
    if (errno == ENOENT || errno == ENOTDIR) return failed(ReadStatus::Missing, "missing");
    return failed(ReadStatus::Unreadable, std::strerror(errno));
  }
  struct stat st {};
  // Testing the descriptor rather than the path means the file examined is the one read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return failed(ReadStatus::NotRegular, "not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
    close(fd);
    return failed(ReadStatus::TooLarge,
                  "too large bytes=" + std::to_string(st.st_size) + " limit=" + std::to_string(max_bytes));
  }
  FileRead r;
  r.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept because close may overwrite errno.
      int err = errno;
      close(fd);
      return failed(ReadStatus::Unreadable, std::strerror(err));
    }
    if (n == 0) break;
    r.bytes.append(buf, static_cast<size_t>(n));
    if (r.bytes.size() > max_bytes) {  // grew while being read
      close(fd);
      return failed(ReadStatus::TooLarge, "too large limit=" + std::to_string(max_bytes));
    }
  }
  close(fd);
  r.status = ReadStatus::Ok;
  return r;
}

}  // namespace eng
