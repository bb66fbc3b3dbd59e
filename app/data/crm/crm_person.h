#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace app {

// A contact person of a client or a lead; the CRM's list of colleagues uses it too.
struct CrmPerson {
  std::string id;
  std::optional<std::string> customerId;
  std::string fullName;
  std::optional<std::string> jobTitle;
  std::optional<std::string> phone;
  std::optional<std::string> whatsappNumber;
  std::optional<std::string> email;
  std::optional<std::string> buyingRole;  // a buying-role word, kept as it came
  bool isPrimary = false;
  std::optional<std::string> notes;
  fw::Json customFields = fw::Json::object();  // crmFieldsValues

  static CrmPerson fromJson(const fw::Json& object);

  // The trimmed WhatsApp number when it is not blank, else the trimmed phone (empty).
  std::string waNumber() const;
  bool hasWhatsApp() const { return !waNumber().empty(); }
  bool hasPhone() const;

  bool operator==(const CrmPerson&) const = default;
};

}  // namespace app
