#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace app {

// One alert of an organisation, as its details screen asks for it.
struct GpsAlertRef {
  std::optional<std::string> orgId;
  std::string alertId;

  bool operator==(const GpsAlertRef&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::GpsAlertRef> {
  std::size_t operator()(const app::GpsAlertRef& ref) const noexcept;
};
