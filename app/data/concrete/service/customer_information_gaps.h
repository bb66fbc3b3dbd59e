#pragma once

#include <json/json.h>
#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

namespace app {

// A customer whose profile lacks information, as the server lists it: its name (none
// when the answer gives none) and what is missing, each item as text (none when the
// answer's "missing" is no list).
struct CustomerInformationGap {
  std::optional<std::string> name;
  std::optional<std::vector<std::string>> missing;

  static CustomerInformationGap fromJson(const fw::Json& value);
  bool operator==(const CustomerInformationGap&) const = default;
};

// The customers of an organisation whose profile lacks information (GET
// "/customers/missing-information", at most 200, online only); nothing is asked for an
// empty organisation. Loaded once per organisation and kept until invalidated.
extern const fw::FutureProviderFamily<std::vector<CustomerInformationGap>, std::string> customerInformationGapsProvider;

}  // namespace app
