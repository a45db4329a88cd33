/*
 * Writes go to a temporary file first, and only a complete, synced and closed one is renamed over
 * the target.
 */
#include "engine/core/file_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

bool write_all(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // A write of zero bytes sets no errno and would repeat for ever, so it is reported as a full
    // disk.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& why) {
  const std::string tmp = path + ".tmp" + std::to_string(getpid());
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // The sync must come before the rename, or a crash could leave the new name on unwritten data.
  bool ok = write_all(fd, bytes) && fsync(fd) == 0;
  // Saved before close and unlink can change it.
  int err = errno;
  if (close(fd) != 0 && ok) ok = false, err = errno;
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false, err = errno;
  if (!ok) {
    why = std::strerror(err);
    unlink(tmp.c_str());
  }
  return ok;
}

}  // namespace eng
