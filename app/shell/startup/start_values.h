#pragma once

#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

#include "base/session/session_storage.h"

namespace app {

// What the entry settles before the first frame, handed to the root as overrides.
struct StartValues {
  std::optional<std::string> language;   // as saved, not normalised
  std::optional<std::string> storeRoot;  // root directory of the local stores
  std::optional<bool> localFirst;
};

// Where the entry reads its start values from; tests give their own.
struct StartupEnvironment {
  std::function<std::string()> localStoreRoot;        // throws when it cannot be resolved
  std::function<SessionStorage()> newSessionStorage;  // a fresh instance for each block
};

// Steps four and five of the start: each guarded block logs its one line on failure
// and goes on with no value.
fw::Task<StartValues> readStartValues(StartupEnvironment env);

}  // namespace app
