#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// One page of an organisation's alerts: none as the cursor is the first page.
struct AlertsPageKey {
  std::optional<std::string> orgId;
  std::optional<std::string> cursor;

  bool operator==(const AlertsPageKey&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::AlertsPageKey> {
  std::size_t operator()(const app::AlertsPageKey& key) const noexcept;
};
