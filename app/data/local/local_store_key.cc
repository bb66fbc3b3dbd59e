/*
 * Returns the stored key if it passes StoreCipher's check, otherwise creates one, saves it and
 * reads it back through the same check. Both ways of failing to save end in the same fixed error.
 */
#include "data/local/local_store_key.h"

#include <log/debug_log.h>
#include <exception>
#include <optional>
#include <stdexcept>

#include "data/local/store_cipher.h"

namespace app {

namespace {

constexpr const char* kNotSaved = "local store key could not be saved";

}  // namespace

fw::Task<std::string> LocalStoreKey::readOrCreate(fw::SecretStorageClient secrets) {
  const std::string name(storageKey);
  // A failing read throws from here: only an answer without a value counts as missing.
  std::optional<std::string> stored = co_await secrets.read(name);
  if (stored && StoreCipher::isValidKey(*stored)) co_return *stored;

  bool written = true;
  std::string key = StoreCipher::newKey();
  try {
    // The new key is given away here; the caller receives the value read back below, so a key that
    // the secret store did not keep is never used to encrypt anything.
    co_await secrets.write(name, std::move(key));
  } catch (const std::exception& e) {
    fw::debugLog("local store: ", std::string("the new store key could not be saved: ") + e.what());
    written = false;
  }
  if (!written) throw std::logic_error(kNotSaved);
  std::optional<std::string> readBack = co_await secrets.read(name);
  if (readBack && StoreCipher::isValidKey(*readBack)) co_return *readBack;
  throw std::logic_error(kNotSaved);
}

}  // namespace app
