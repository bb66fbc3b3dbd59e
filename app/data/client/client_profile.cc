#include "data/client/client_profile.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/client/client_reading.h"

namespace app {

ClientProfile ClientProfile::fromJson(const fw::Json& value) {
  const fw::Json customer = fw::json::objectOrEmpty(value, "customer");
  const fw::Json organization = fw::json::objectOrEmpty(value, "organization");
  ClientProfile profile;
  profile.customerName = client_read::text(customer, "name", "—");
  profile.organizationName = client_read::text(organization, "name", "TOLBRENN");
  profile.timeZone = client_read::text(organization, "timezone", "Africa/Algiers");
  profile.company = ClientCompany::fromJson(customer);
  profile.companyReader = fw::json::flag(value, "companyReader");
  return profile;
}

ClientMix ClientMix::fromJson(const fw::Json& value) {
  ClientMix mix;
  mix.id = client_read::identifier(value, "id");
  mix.code = client_read::text(value, "code", "—");
  mix.name = client_read::text(value, "name", client_read::text(value, "code", "—"));
  return mix;
}

std::string ClientMix::label() const { return name == code ? code : code + " · " + name; }

}  // namespace app
