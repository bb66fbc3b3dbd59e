#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One agreed point of a call agreement: what it is about, what was agreed and, for some,
// the figure or date agreed.
struct AgreementItem {
  // The item types, in the order of the review screen's type menu.
  static constexpr std::array<const char*, 7> kTypes = {"quantity", "mix",           "site",  "delivery_date",
                                                        "price",    "payment_terms", "other"};

  std::string type = "other";  // always one of kTypes
  std::string text;
  std::optional<std::string> value;

  // `type` when it is one of kTypes (compared exactly), else "other".
  static std::string knownType(const std::string& type);
  // None unless `value` is an object with a non-empty string "text". The type is the
  // member's text form (a number gives its digits) kept only when it is a known type.
  static std::optional<AgreementItem> fromJson(const fw::Json& value);
  // The readable elements of a list, in order; anything else gives none.
  static std::vector<AgreementItem> listFromJson(const fw::Json& value);
  // {"type", "text" trimmed, "value" trimmed only when something is left of it}.
  fw::Json toJson() const;

  bool operator==(const AgreementItem&) const = default;
};

}  // namespace app
