/*
 * Computes SHA-256 digests with libsodium and locates the folder that holds downloaded packages.
 * The hash runs on the calling thread, and the off-loop variant hands the same function to a
 * one-shot worker.
 */
#include "features/updates/update_files.h"

#include <glib.h>
#include <sodium.h>

#include <array>
#include <fstream>
#include <system_error>

#include "async/one_shot_worker.h"
#include "files/owner_only_files.h"

namespace app {

std::string sha256OfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::filesystem::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure and repeating the call for each file does no harm.
  if (sodium_init() < 0) throw std::runtime_error("libsodium is not available");
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::array<char, 64 * 1024> buffer{};
  while (in) {
    in.read(buffer.data(), buffer.size());
    const auto got = in.gcount();
    // The last read sets the fail bit yet still delivers bytes: a file of 100000 bytes arrives as
    // 65536 and then 34464.
    if (got > 0)
      crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                                static_cast<unsigned long long>(got));
  }
  // End of file also ends the loop; only the bad bit tells a read error apart, which would
  // otherwise yield the digest of a partial file.
  if (in.bad()) throw std::filesystem::filesystem_error("cannot read", file, std::make_error_code(std::errc::io_error));
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return std::string(hex.data());
}

fw::Task<std::string> sha256OfFileOffLoop(std::filesystem::path file) {
  return fw::runOneShot([](std::string path) { return sha256OfFile(path); }, file.string());
}

std::filesystem::path platformUpdatesDir() {
  const std::filesystem::path dir = std::filesystem::path(g_get_user_data_dir()) / "tolbrenn" / "updates";
  fw::OwnerOnlyFiles::createDirectories(dir.string());
  return dir;
}

}  // namespace app
