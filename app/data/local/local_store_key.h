#pragma once

#include <string>
#include <string_view>

#include "async/task.h"
#include "channels/secret_storage_client.h"

namespace app {

// The one store key of the installation, kept in the desktop's secret store and nowhere
// else.
class LocalStoreKey {
 public:
  LocalStoreKey() = delete;

  static constexpr std::string_view storageKey = "ruruzidi_local_store_key_v1";

  // The stored key when it is well formed; otherwise (absent or malformed) a new key is
  // written and read back. A secret store that fails to answer is not a missing key: its
  // error reaches the caller and nothing is written, since a new key would leave every
  // existing store undecryptable. Throws std::logic_error "local store key could not be
  // saved" when the new key cannot be written or does not read back well formed.
  static fw::Task<std::string> readOrCreate(fw::SecretStorageClient secrets);
};

}  // namespace app
