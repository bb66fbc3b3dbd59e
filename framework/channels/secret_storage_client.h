#pragma once

#include <map>
#include <optional>
#include <string>

#include "async/task.h"
#include "channels/method_channel.h"

namespace fw {

// The desktop's secret store, reached over the secret-storage plugin's channel: text
// values under text keys. Every failure of the store reaches the caller as an exception;
// an absent key is not a failure.
class SecretStorageClient {
 public:
  explicit SecretStorageClient(engine::Messenger& messenger);

  Task<std::optional<std::string>> read(std::string key) const;
  Task<void> write(std::string key, std::string value) const;
  Task<void> remove(std::string key) const;
  Task<std::map<std::string, std::string>> readAll() const;
  Task<void> removeAll() const;

 private:
  MethodChannel channel_;
};

}  // namespace fw
