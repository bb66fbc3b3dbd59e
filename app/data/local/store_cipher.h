#pragma once

#include <string>
#include <string_view>

namespace fw {
class Connection;
}

namespace app {

// Encryption at rest of the store files with SQLite3 Multiple Ciphers (ChaCha20, one key
// per installation). Everything here works on files and runs on the database's worker,
// before and while its connection opens.
//
// Files beside a store file F: F-wal / F-shm / F-journal (SQLite's own), F.encrypting
// (the encrypted copy while a plain file is being encrypted), F.bak-vN (backups before a
// migration from version N), F.undecryptable-T (a file the key could not open, moved
// aside at T ms since the epoch).
class StoreCipher {
 public:
  StoreCipher() = delete;

  // GLib log domain of the two file-level notices (encryption deferred, file moved aside).
  static constexpr const char* logDomain = "local_store";

  // 64 lower-case hexadecimal characters, nothing else.
  static bool isValidKey(std::string_view key);
  // 32 bytes of libsodium's secure random generator, each as two lower-case hex digits.
  static std::string newKey();

  // A file of at least 16 bytes that starts with SQLite's plain header.
  static bool isPlainFile(const std::string& path);
  // Any existing file of more than 0 bytes that is not plain. A missing or empty file is
  // neither plain nor encrypted.
  static bool isEncryptedFile(const std::string& path);

  // True when the linked SQLite answers "SELECT sqlite3mc_version()"; asked once per
  // process and kept.
  static bool available();

  // Selects ChaCha20, applies the key and proves it with a read of the schema. A key that
  // is not well formed is refused (std::invalid_argument "malformed store key"); SQLite's
  // "not a database" becomes StoreKeyException(path); other errors pass unchanged.
  static void applyKey(fw::Connection& connection, const std::string& key, const std::string& path);
  // Whether the key opens the file, on a read-only connection of its own that is always
  // closed and never writes to the file or its WAL.
  static bool canOpen(const std::string& path, const std::string& key);

  // Encrypts a plain file in place through a verified encrypted copy, holding an
  // exclusive transaction on the plain file while it is copied. False when the file was
  // left plain because its journal mode or its lock could not be obtained; throws when
  // the copy, the rekey or the verification failed (the copy is removed, the plain file
  // is untouched).
  static bool encryptPlainFile(const std::string& path, const std::string& key);

  // Moves a file that the key cannot open aside, with its companions; returns the new path.
  static std::string quarantine(const std::string& path);

  // Run before every open: removes leftovers of an interrupted encryption, encrypts a
  // plain file in place (a failure is logged and leaves it plain), moves aside an
  // encrypted file that the key cannot open, and encrypts the plain backups.
  static void prepare(const std::string& path, const std::string& key);

  // Encrypts every plain backup of `path` in place, deleting one whose encryption fails,
  // and removes the leftovers of an interrupted backup encryption: no plain copy of the
  // store's data stays on disk.
  static void encryptPlainBackups(const std::string& path, const std::string& key);
};

}  // namespace app
