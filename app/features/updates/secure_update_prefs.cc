/*
 * Wraps the secret store so that a std::exception from it ends in a debug log line and never
 * reaches the caller; the updater then goes on without the value.
 */
#include "features/updates/secure_update_prefs.h"

#include <log/debug_log.h>

#include <exception>

namespace app {

SecureUpdatePrefs::SecureUpdatePrefs(fw::SecretStorageClient store) : store_(std::move(store)) {}

fw::Task<std::optional<std::string>> SecureUpdatePrefs::read(std::string key) const {
  try {
    auto reading = store_.read(std::move(key));
    co_return co_await std::move(reading);
  } catch (const std::exception& e) {
    // To the caller a failed read looks the same as a value that was never stored.
    fw::debugLog("updates: ", std::string("a setting could not be read: ") + e.what());
    co_return std::nullopt;
  }
}

fw::Task<void> SecureUpdatePrefs::write(std::string key, std::string value) const {
  try {
    auto writing = store_.write(std::move(key), std::move(value));
    co_await std::move(writing);
  } catch (const std::exception& e) {
    // The value is only a convenience (a snooze, a check interval).
    fw::debugLog("updates: ", std::string("a setting could not be saved: ") + e.what());
  }
}

}  // namespace app
