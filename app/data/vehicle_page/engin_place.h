#pragma once

#include <optional>
#include <string>

namespace app {

// A place that a plant machine can be put at: a company site or base, or a construction
// site with its customer.
struct EnginPlace {
  std::string id;
  std::string name;
  bool constructionSite = false;
  std::optional<std::string> customer;  // construction sites only

  bool operator==(const EnginPlace&) const = default;
};

}  // namespace app
