/*
 * Turns driver records into Driver values and back, with the written form shaped so that fromJson
 * can read it again.
 */
#include "data/fleet/driver.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// A phone of spaces only becomes none, the same as an absent one, and "  555 " becomes "555"; so a
// present phone is never empty.
std::optional<std::string> phoneOf(const fw::Json& object) {
  auto raw = fw::json::optionalString(object, "phone");
  if (!raw) return std::nullopt;
  std::string trimmed = fw::trimmedText(*raw);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// "accountEmail" decides whenever the member exists, even as null; the linked user's
// e-mail is only the answer of older servers that do not send it.
std::optional<std::string> accountEmailOf(const fw::Json& object) {
  if (fw::json::anyMember(object, "accountEmail")) return fw::json::optionalString(object, "accountEmail");
  return fw::json::optionalString(fw::json::memberOrNull(object, "user"), "email");
}

}  // namespace

Driver Driver::fromJson(const fw::Json& object) {
  Driver d;
  d.id = fw::json::text(object, "id");
  d.organizationId = fw::json::firstText(object, {"organizationId", "orgId"});
  d.name = fw::json::text(object, "name");
  d.phone = phoneOf(object);
  d.userId = fw::json::optionalString(object, "userId");
  d.accountEmail = accountEmailOf(object);
  const fw::Json* vehicles = fw::json::member(object, "vehicles");
  // A "vehicles" that is no array leaves the list empty, and an entry that is no object is skipped
  // without failing the driver.
  if (vehicles && vehicles->is_array())
    for (const auto& element : *vehicles)
      if (element.is_object()) d.vehicles.push_back(DriverVehicle::fromJson(element));
  return d;
}

fw::Json Driver::toJson() const {
  fw::Json json = fw::Json::object();
  json["id"] = id;
  json["organizationId"] = organizationId;
  json["name"] = name;
  if (phone) json["phone"] = *phone;
  if (userId) json["userId"] = *userId;
  // Written under "user", not "accountEmail": accountEmailOf finds no "accountEmail" in this
  // output and so falls back to this member. The double braces make an object of one pair.
  if (accountEmail) json["user"] = fw::Json{{"email", *accountEmail}};
  fw::Json list = fw::Json::array();
  for (const auto& vehicle : vehicles) list.push_back(vehicle.toJson());
  json["vehicles"] = std::move(list);
  return json;
}

}  // namespace app
