#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace app {

// The customer's company data as the plant prints it on its papers: a map from one of the
// ten field keys to a non-empty text.
class ClientCompany {
 public:
  // The field keys, in the order of the company form and of a paper's reading.
  static constexpr std::array<std::string_view, 10> kKeys = {"name",        "commercialRegistration",
                                                             "taxId",       "statisticalIdentifier",
                                                             "taxArticle",  "address",
                                                             "phone",       "email",
                                                             "contactName", "contactPhone"};

  ClientCompany() = default;
  // Keeps each of the ten keys whose value is a non-empty string; anything but an object
  // reads as an empty one.
  static ClientCompany fromJson(const fw::Json& value);
  static bool isKey(std::string_view key);

  // The stored text, or none.
  std::optional<std::string> operator[](std::string_view key) const;
  // The register and the tax number, and a company or contact phone.
  bool isComplete() const;
  const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

  bool operator==(const ClientCompany&) const = default;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace app
