#pragma once

#include <state/provider.h>

#include <optional>
#include <string>

namespace app {

// The language saved on this desktop, as read at start; the entry always overrides it.
inline const fw::Provider<std::optional<std::string>> initialLanguageProvider([](fw::Ref&) {
  return std::optional<std::string>();
});

}  // namespace app
