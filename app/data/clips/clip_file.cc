/*
 * Turns a server's id into a file name and writes bytes to a freshly created file. writeOwned
 * takes its path as given, so an id has to pass through safeSegment before it becomes part of one.
 */
#include "data/clips/clip_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace app::clip_file {

namespace {

bool plainId(const std::string& id) {
  if (id.empty()) return false;
  // Neither "." nor "/" is in the set, so ".." is hashed too.
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

}  // namespace

std::string safeSegment(const std::string& id) {
  if (plainId(id)) return id;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(id.data()), id.size());
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

void writeOwned(const std::string& path, const std::string& bytes) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw std::system_error(errno, std::generic_category(), path);
  // O_EXCL makes this fail if something appears at the path again after the unlink.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked: 6 of 10 leaves done at 6 and 4 to go.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the write's error is kept first.
      const int error = errno;
      ::close(fd);
      throw std::system_error(error, std::generic_category(), path);
    }
    done += static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

}  // namespace app::clip_file
