/*
 * Loads the plant's machines, fixed equipment and material stock for the providers at the end. A
 * provider reads the API client and the organisation and starts its loader, which sends a GET
 * through getPlant and hands the body to the fromJson readers. A body that is not an object gives
 * an empty result, while a failed request leaves the loader as an exception. The other functions
 * work on values already loaded and send nothing.
 */
#include "data/production/plant_data.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "base/api/api_provider.h"
#include "base/time/json_instant.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The text form of a place member: a string as it is, null or absent as "", anything
// else as its JSON text.
std::string placeText(const fw::Json& entry, std::string_view key) {
  const fw::Json* member = fw::json::member(entry, key);
  if (!member || member->is_null()) return "";
  if (member->is_string()) return member->get<std::string>();
  // A numeric id 12 becomes "12", so the place keeps a usable id.
  return member->dump();
}

// Appends to the given list, so several calls build one list in call order. A missing or non-array
// member adds nothing.
void readPlaces(const fw::Json& places, std::string_view key, bool constructionSites, std::vector<EnginPlace>& into) {
  const fw::Json* list = fw::json::member(places, key);
  if (!list || !list->is_array()) return;
  for (const fw::Json& entry : *list) {
    // A stray entry is skipped on its own and does not fail the rest of the list.
    if (!entry.is_object()) continue;
    EnginPlace place;
    place.id = placeText(entry, "id");
    place.name = placeText(entry, "name");
    place.constructionSite = constructionSites;
    // The customer is read for construction sites alone; for an own site it stays unset even if
    // the entry has one.
    if (constructionSites) place.customer = fw::json::optionalNonEmptyString(entry, "customer");
    into.push_back(std::move(place));
  }
}

fw::QueryParameters orgQuery(const std::optional<std::string>& orgId) {
  fw::QueryParameters query;
  if (orgId) query.emplace_back("orgId", *orgId);
  return query;
}

// The common request of the three loaders, which differ in path and in how they read the body. The
// path is held by value so that it lives in the coroutine.
fw::Task<fw::Json> getPlant(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId, std::string path,
                            fw::Cancellable cancellable) {
  auto fetching = wire::fetchJson(std::move(api), fw::HttpRequest::get(path, orgQuery(orgId)), std::move(cancellable));
  co_return co_await fetching;
}

fw::Task<EnginsAnswer> loadEngins(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                  fw::Cancellable cancellable) {
  auto fetching = getPlant(std::move(api), std::move(orgId), "/plant/engins", std::move(cancellable));
  const fw::Json body = co_await fetching;
  co_return EnginsAnswer::fromJson(body);
}

fw::Task<std::vector<PlantEquipment>> loadEquipment(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                                    fw::Cancellable cancellable) {
  auto fetching = getPlant(std::move(api), std::move(orgId), "/plant/equipment", std::move(cancellable));
  const fw::Json body = co_await fetching;
  std::vector<PlantEquipment> equipment;
  // Checked before listOfObjects, so that a null body means no equipment.
  if (!body.is_object()) co_return equipment;
  for (const fw::Json& entry : fw::json::listOfObjects(body, "equipment"))
    equipment.push_back(PlantEquipment::fromJson(entry));
  co_return equipment;
}

fw::Task<std::vector<BoardMaterial>> loadMaterials(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                                   fw::Cancellable cancellable) {
  auto fetching = getPlant(std::move(api), std::move(orgId), "/plant/materials", std::move(cancellable));
  const fw::Json body = co_await fetching;
  std::vector<BoardMaterial> materials;
  if (!body.is_object()) co_return materials;
  // The entry is a copy because the loop writes into it before reading it.
  for (fw::Json entry : fw::json::listOfObjects(body, "materials")) {
    // The plant's stock has no day: nothing is needed today and nothing is short.
    entry["needToday"] = 0;
    // Both values must be set before BoardMaterial::fromJson reads the entry, and they replace
    // whatever the answer carried under these names.
    entry["shortBy"] = 0;
    materials.push_back(BoardMaterial::fromJson(entry));
  }
  co_return materials;
}

}  // namespace

Engin Engin::fromJson(const fw::Json& value) {
  Engin engin;
  if (!value.is_object()) return engin;
  engin.id = fw::json::text(value, "id");
  engin.name = fw::json::text(value, "name");
  engin.kind = fw::json::text(value, "kind", "mixer");
  // Truncated like the other whole numbers: 3.7 reads as 3. A machine without a version counts as
  // version 1.
  engin.version = fw::json::optionalTruncatedNumber(value, "version").value_or(1);
  engin.plate = fw::json::optionalText(value, "plate");
  engin.status = fw::json::optionalText(value, "status");
  engin.driverName = fw::json::optionalText(fw::json::nullableObjectOrEmpty(value, "driver", "engin "), "name");
  const fw::Json location = fw::json::objectOrEmpty(value, "location");
  engin.locationType = fw::json::optionalText(location, "type");
  engin.locationId = fw::json::optionalText(location, "id");
  engin.locationName = fw::json::optionalText(location, "name");
  engin.atBase = fw::json::flag(location, "isBase");
  // The kind is tested before get, which would throw on a value that is not a string. Any source
  // other than exactly "gps" leaves the place open to being set by hand.
  const fw::Json* source = fw::json::member(value, "locationSource");
  engin.gpsLocated = source && source->is_string() && source->get<std::string>() == "gps";
  const fw::Json trip = fw::json::objectOrEmpty(value, "activeTrip");
  engin.activeOrder = fw::json::optionalText(trip, "requestNumber");
  engin.activeCustomer = fw::json::optionalText(trip, "customer");
  return engin;
}

// A machine with no status, or with one not named here, counts as up; enginGroups relies on this
// for its tally.
bool Engin::isDown() const {
  return status && (*status == "breakdown" || *status == "out_of_service" || *status == "maintenance");
}

fw::Json enginLocation(const EnginPlace& place) {
  fw::Json location = fw::Json::object();
  // Exactly one key is set, chosen by the kind of place: a construction site with id "7" gives
  // {"constructionSiteId": "7"}.
  location[place.constructionSite ? "constructionSiteId" : "siteId"] = place.id;
  return location;
}

// This list also drives enginGroups: a kind missing from it has no group, and its machines do not
// show there.
const std::vector<std::string> kEnginKinds{"mixer", "pump", "dump_truck", "other"};
const std::vector<std::string> kEnginStatuses{"available",   "operating", "assigned",
                                              "maintenance", "breakdown", "out_of_service"};

std::vector<EnginGroup> enginGroups(const std::vector<Engin>& engins) {
  std::vector<EnginGroup> groups;
  // Going through the kinds on the outside gives the groups their order, while machines inside a
  // group keep the order of the input. Two mixers, one of them in "breakdown", and one working
  // pump give a mixer group with up 1 of 2, then a pump group with up 1 of 1.
  for (const std::string& kind : kEnginKinds) {
    EnginGroup group{kind, 0, {}};
    for (const Engin& engin : engins) {
      if (engin.kind != kind) continue;
      group.engins.push_back(engin);
      if (!engin.isDown()) ++group.up;
    }
    // A kind without machines gets no heading. The group is moved out, so it must not be used
    // after this line.
    if (!group.engins.empty()) groups.push_back(std::move(group));
  }
  return groups;
}

// Lets a list of places still offer where the machine stands now. A machine without a location id
// has no place to add.
std::optional<EnginPlace> missingCurrentPlace(const Engin& engin, const std::vector<EnginPlace>& places) {
  if (!engin.locationId) return std::nullopt;
  // The comparison is on the id alone; name and kind of place play no part.
  for (const EnginPlace& place : places)
    if (place.id == *engin.locationId) return std::nullopt;
  // An unset locationType compares unequal to the text, so the place then counts as an own site.
  // The customer stays unset, as the machine does not carry it.
  return EnginPlace{*engin.locationId, engin.locationName.value_or(""), engin.locationType == "construction_site",
                    std::nullopt};
}

EnginsAnswer EnginsAnswer::fromJson(const fw::Json& value) {
  EnginsAnswer answer;
  if (!value.is_object()) return answer;
  for (const fw::Json& entry : fw::json::listOfObjects(value, "engins"))
    answer.engins.push_back(Engin::fromJson(entry));
  // Without an object "places" both reads below find no list, and the machines are still returned.
  const fw::Json places = fw::json::objectOrEmpty(value, "places");
  readPlaces(places, "sites", false, answer.places);
  readPlaces(places, "constructionSites", true, answer.places);
  return answer;
}

PlantEquipment PlantEquipment::fromJson(const fw::Json& value) {
  PlantEquipment equipment;
  if (!value.is_object()) return equipment;
  equipment.id = fw::json::text(value, "id");
  equipment.name = fw::json::text(value, "name");
  // Equipment sent without a status counts as "operational", the same default as the field's own.
  equipment.status = fw::json::text(value, "status", "operational");
  // When no instant is read, lastCheckAt stays empty. Otherwise the UTC moment is converted for
  // display, which changes its offset but not the moment.
  if (auto at = utcInstant(value, "lastCheckAt")) equipment.lastCheckAt = at->to_local();
  return equipment;
}

bool PlantEquipment::operator==(const PlantEquipment& other) const {
  if (id != other.id || name != other.name || status != other.status) return false;
  // Must precede the comparison below, which dereferences both values once this one is known to be
  // present.
  if (lastCheckAt.has_value() != other.lastCheckAt.has_value()) return false;
  // compare looks at the moment, not the offset: 10:00 at +01:00 equals 09:00 UTC.
  return !lastCheckAt || lastCheckAt->compare(*other.lastCheckAt) == 0;
}

const std::vector<std::string> kEquipmentStatuses{"operational", "calibrated", "warning", "down"};
const std::vector<std::string> kMaterialKinds{"cement", "sand", "gravel", "water", "admixture", "filler", "other"};
// unitForKind returns "l" and "t" from this list, so a unit renamed here must be renamed there
// too.
const std::vector<std::string> kMaterialUnits{"t", "kg", "m3", "l"};

// Changing the kind to sand turns "kg" into "t", while cement keeps "kg", or whatever unit was
// chosen before.
std::string unitForKind(const std::string& kind, const std::string& current) {
  if (kind == "water" || kind == "admixture") return "l";
  if (kind == "sand" || kind == "gravel") return "t";
  return current;
}

// The client and the organisation are read, not watched, so a change of either does not start a
// new request by itself; the next load picks it up.
const fw::FutureProvider<EnginsAnswer> enginsProvider(
    [](fw::Ref& ref) { return loadEngins(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), ref.cancellable()); },
    fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<PlantEquipment>> plantEquipmentProvider(
    [](fw::Ref& ref) {
      // The ref's cancellable travels down to the HTTP request, tying it to this provider.
      return loadEquipment(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), ref.cancellable());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProvider<std::vector<BoardMaterial>> plantMaterialsProvider(
    [](fw::Ref& ref) {
      // The same reading and cancelling as for the other two lists; the zeroed day figures come
      // from loadMaterials.
      return loadMaterials(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
