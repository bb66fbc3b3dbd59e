/*
 * Keeps update preferences in secret storage on a best-effort basis: a read that throws looks like
 * a missing value, and a write that throws still completes normally.
 */
#include "updates/secure_update_prefs.h"

#include <exception>

namespace app {

SecureUpdatePrefs::SecureUpdatePrefs(fw::SecretStorageClient store) : store_(std::move(store)) {}

fw::Task<std::optional<std::string>> SecureUpdatePrefs::read(std::string key) const {
  try {
    auto reading = store_.read(std::move(key));
    // Awaited inside the try, so that a failure while the task runs is caught too.
    co_return co_await std::move(reading);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

fw::Task<void> SecureUpdatePrefs::write(std::string key, std::string value) const {
  try {
    auto writing = store_.write(std::move(key), std::move(value));
    co_await std::move(writing);
  } catch (const std::exception&) {
    // The value is only a convenience (a snooze, a check interval).
  }
}

}  // namespace app
