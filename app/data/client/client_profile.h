#pragma once

#include <string>

#include "data/client/client_company.h"
#include "json/json.h"

namespace app {

// The signed-in customer: its name, its plant's name and zone, its company data, and
// whether the server reads company papers from a photo.
struct ClientProfile {
  std::string customerName = "—";
  std::string organizationName = "TOLBRENN";
  std::string timeZone = "Africa/Algiers";
  ClientCompany company;
  bool companyReader = false;

  // "customer" and "organization" read as empty objects unless they are objects.
  static ClientProfile fromJson(const fw::Json& value);

  bool operator==(const ClientProfile&) const = default;
};

// A concrete mix the customer may order.
struct ClientMix {
  std::string id;
  std::string code = "—";
  std::string name = "—";  // the name, else the code

  static ClientMix fromJson(const fw::Json& value);
  // The code alone when the name is the code, else "code · name".
  std::string label() const;

  bool operator==(const ClientMix&) const = default;
};

}  // namespace app
