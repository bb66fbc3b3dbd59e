/*
 * Builds a driver for the administration tests from an id, a name and an optional phone and linked
 * account, absent when not given.
 */
#pragma once

#include <optional>
#include <string>

#include "data/fleet/driver.h"

namespace admintest {

inline app::Driver driver(std::string id, std::string name, std::optional<std::string> phone = std::nullopt,
                          std::optional<std::string> userId = std::nullopt) {
  app::Driver d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.phone = std::move(phone);
  d.userId = std::move(userId);
  return d;
}

}  // namespace admintest
