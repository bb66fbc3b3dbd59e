#pragma once

#include <state/provider.h>

#include <optional>
#include <string>

namespace app {

// The root directory of the local stores, or none when it could not be resolved. Given
// at start by the entry; none when the entry gives nothing.
inline const fw::Provider<std::optional<std::string>> localStoreRootProvider(
    [](fw::Ref&) { return std::optional<std::string>(); });

// The saved local-first flag, or none when it could not be read. Given at start by the
// entry; none when the entry gives nothing.
inline const fw::Provider<std::optional<bool>> localFirstInitialProvider(
    [](fw::Ref&) { return std::optional<bool>(); });

}  // namespace app
