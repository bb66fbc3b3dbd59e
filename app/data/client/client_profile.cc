/*
 * Reads the signed-in customer's profile and the mixes on offer, filling missing names with texts
 * that can be shown as they are. The company data comes from the same "customer" object as the
 * customer's name.
 */
#include "data/client/client_profile.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

ClientProfile ClientProfile::fromJson(const fw::Json& value) {
  // Taking an empty object for a missing one lets the reads below run without checks and land on
  // their fallbacks.
  const fw::Json customer = fw::json::objectOrEmpty(value, "customer");
  const fw::Json organization = fw::json::objectOrEmpty(value, "organization");
  ClientProfile profile;
  profile.customerName = fw::json::optionalNonEmptyString(customer, "name").value_or("—");
  profile.organizationName = fw::json::optionalNonEmptyString(organization, "name").value_or("TOLBRENN");
  profile.timeZone = fw::json::optionalNonEmptyString(organization, "timezone").value_or("Africa/Algiers");
  profile.company = ClientCompany::fromJson(customer);
  profile.companyReader = fw::json::flag(value, "companyReader");
  return profile;
}

ClientMix ClientMix::fromJson(const fw::Json& value) {
  ClientMix mix;
  mix.id = fw::json::text(value, "id");
  mix.code = fw::json::optionalNonEmptyString(value, "code").value_or("—");
  // Falling back to the code makes name and code equal, which label() relies on to show "B25"
  // rather than "B25 · B25".
  mix.name = fw::json::optionalNonEmptyString(value, "name")
                 .value_or(fw::json::optionalNonEmptyString(value, "code").value_or("—"));
  return mix;
}

std::string ClientMix::label() const { return name == code ? code : code + " · " + name; }

}  // namespace app
