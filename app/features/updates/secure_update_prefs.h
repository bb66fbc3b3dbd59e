#pragma once

#include <async/task.h>
#include <channels/secret_storage_client.h>

#include <optional>
#include <string>

namespace app {

// The two values of the updater in the desktop's secret store. The store never fails an
// update operation: a failed read gives none, a failed write is forgotten.
class SecureUpdatePrefs {
 public:
  static constexpr const char* kLastCheck = "ruruzidi_update_last_check";
  static constexpr const char* kLater = "ruruzidi_update_later";

  explicit SecureUpdatePrefs(fw::SecretStorageClient store);

  fw::Task<std::optional<std::string>> read(std::string key) const;
  fw::Task<void> write(std::string key, std::string value) const;

 private:
  fw::SecretStorageClient store_;
};

}  // namespace app
