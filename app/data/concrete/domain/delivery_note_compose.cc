#include "data/concrete/domain/delivery_note_compose.h"

#include <glibmm/regex.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>

#include "base/time/iso_date_time.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace json = fw::json;

namespace {

constexpr const char* kDefaultZone = "Africa/Algiers";
constexpr std::int64_t kDefaultLimitMinutes = 90;

double numberAt(const fw::Json& object, const char* key) { return json::number(object, key); }

// The member trimmed when it is a non-blank string, else null.
fw::Json textAt(const fw::Json& object, const char* key) {
  const std::optional<std::string> value = json::optionalString(object, key);
  if (!value) return nullptr;
  std::string trimmed = fw::trimmedText(*value);
  if (trimmed.empty()) return nullptr;
  return trimmed;
}

// The member when it is an object.
std::optional<fw::Json> objectAt(const fw::Json& object, const char* key) {
  if (!json::hasObject(object, key)) return std::nullopt;
  return object.at(key);
}

// The member as text parsed as an instant; null or absent is the empty text, which does
// not parse.
std::optional<Glib::DateTime> dateAt(const fw::Json& object, const char* key) {
  const fw::Json* value = json::member(object, key);
  if (!value) return std::nullopt;
  const std::optional<Glib::DateTime> instant = parseIsoDateTime(fw::textOf(*value));
  if (!instant) return std::nullopt;
  return instant->to_utc();
}

// The member unchanged, null when absent.
fw::Json copied(const fw::Json& object, const char* key) {
  const fw::Json* value = json::member(object, key);
  return value ? *value : fw::Json(nullptr);
}

double oneDecimal(double value) {
  const std::optional<std::int64_t> tenths = json::roundHalfAway(value * 10);
  return tenths ? static_cast<double>(*tenths) / 10.0 : value;
}

fw::Json truncatedOrNull(const fw::Json& object, const char* key) {
  const std::optional<std::int64_t> value = json::optionalTruncatedNumber(object, key);
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

double tripVolume(const fw::Json& trip) {
  if (const std::optional<double> delivered = json::optionalNumber(trip, "deliveredVolumeM3")) return *delivered;
  return numberAt(trip, "plannedVolumeM3");
}

fw::Json plantOf(const std::optional<fw::Json>& organization) {
  const fw::Json org = organization.value_or(fw::Json::object());
  fw::Json name = textAt(org, "legalName");
  if (name.is_null()) name = textAt(org, "name");
  fw::Json zone = textAt(org, "timezone");
  fw::Json plant = fw::Json::object();
  plant["name"] = name.is_null() ? fw::Json("") : name;
  plant["logoUrl"] = copied(org, "logoUrl");
  plant["timezone"] = zone.is_null() ? fw::Json(kDefaultZone) : zone;
  plant["address"] = copied(org, "address");
  plant["phone"] = copied(org, "phone");
  plant["email"] = copied(org, "email");
  plant["taxId"] = copied(org, "taxIdentifier");
  plant["commercialRegistration"] = copied(org, "commercialRegistration");
  plant["statisticalId"] = copied(org, "statisticalIdentifier");
  plant["taxArticle"] = copied(org, "taxArticle");
  plant["nameAr"] = copied(org, "legalNameAr");
  plant["addressAr"] = copied(org, "addressAr");
  plant["plantAddress"] = copied(org, "plantAddress");
  return plant;
}

fw::Json orderBlock(const std::optional<fw::Json>& order) {
  const fw::Json source = order.value_or(fw::Json::object());
  const fw::Json pump = json::objectOrEmpty(source, "pumpVehicle");
  fw::Json block = fw::Json::object();
  block["id"] = copied(source, "id");
  block["requestNumber"] = copied(source, "requestNumber");
  block["pumpRequired"] = json::flag(source, "pumpRequired");
  block["pumpType"] = copied(source, "pumpType");
  block["pump"] = copied(pump, "name");
  block["pumpPlate"] = copied(pump, "plate");
  return block;
}

// The normalised snapshot, none when the trip has no valid one.
std::optional<fw::Json> recipeSnapshotOf(const fw::Json& trip) {
  const std::optional<fw::Json> snapshot = objectAt(trip, "recipeSnapshot");
  if (!snapshot || !json::optionalNonBlankString(*snapshot, "mixId")) return std::nullopt;
  const fw::Json* components = json::member(*snapshot, "components");
  if (!components || !components->is_array()) return std::nullopt;
  fw::Json normalised = fw::Json::object();
  normalised["mixId"] = snapshot->at("mixId");
  normalised["code"] = json::text(*snapshot, "code");
  normalised["name"] = json::text(*snapshot, "name");
  normalised["strengthClass"] = copied(*snapshot, "strengthClass");
  normalised["slumpMm"] = truncatedOrNull(*snapshot, "slumpMm");
  normalised["dosageVersion"] = truncatedOrNull(*snapshot, "dosageVersion");
  normalised["takenAt"] = textAt(*snapshot, "takenAt");
  const std::optional<double> volume = json::optionalNumber(*snapshot, "volumeM3");
  normalised["volumeM3"] = volume ? fw::Json(*volume) : fw::Json(nullptr);
  fw::Json list = fw::Json::array();
  for (const fw::Json& element : *components) {
    if (!element.is_object()) continue;
    fw::Json component = fw::Json::object();
    component["label"] = json::text(element, "label");
    component["quantityPerM3"] = numberAt(element, "quantityPerM3");
    component["unit"] = json::text(element, "unit", "kg");
    component["materialId"] = copied(element, "materialId");
    list.push_back(std::move(component));
  }
  normalised["components"] = std::move(list);
  return normalised;
}

fw::Json weightsFor(const fw::Json& base, double volume) {
  fw::Json weights = fw::Json::array();
  const fw::Json* components = json::member(base, "components");
  if (!components || !components->is_array()) return weights;
  for (const fw::Json& component : *components) {
    if (!component.is_object()) continue;
    fw::Json weight = fw::Json::object();
    weight["label"] = copied(component, "label");
    weight["unit"] = copied(component, "unit");
    weight["quantity"] = oneDecimal(numberAt(component, "quantityPerM3") * volume);
    weights.push_back(std::move(weight));
  }
  return weights;
}

fw::Json timeLimitOf(const fw::Json& trip, const std::optional<fw::Json>& mix, const Glib::DateTime& now) {
  std::int64_t limit = kDefaultLimitMinutes;
  const std::optional<std::int64_t> own = json::optionalTruncatedNumber(trip, "timeLimitMinutes");
  const std::optional<std::int64_t> mixes =
      mix ? json::optionalTruncatedNumber(*mix, "maxDischargeMinutes") : std::nullopt;
  if (own && *own >= 1)
    limit = *own;
  else if (mixes && *mixes > 0)
    limit = *mixes;
  std::optional<Glib::DateTime> start = dateAt(trip, "batchingStartedAt");
  if (!start) start = dateAt(trip, "loadedAt");
  const std::string status = json::text(trip, "status");
  fw::Json block = fw::Json::object();
  if (!start || status == "planned") {
    block["startedAt"] = nullptr;
    block["limitMinutes"] = limit;
    block["elapsedMinutes"] = nullptr;
    block["remainingMinutes"] = nullptr;
    block["exceeded"] = false;
    return block;
  }
  std::optional<Glib::DateTime> end;
  if (status == "delivered") end = dateAt(trip, "deliveredAt");
  if (!end) end = now.to_utc();
  const std::int64_t elapsed = std::max<std::int64_t>(0, end->difference(*start) / G_TIME_SPAN_MINUTE);
  block["startedAt"] = isoUtcInstant(*start);
  block["limitMinutes"] = limit;
  block["elapsedMinutes"] = elapsed;
  block["remainingMinutes"] = limit - elapsed;
  block["exceeded"] = elapsed > limit;
  return block;
}

fw::Json legacyTruckOf(const fw::Json& trip) {
  static const Glib::RefPtr<Glib::Regex> pattern = Glib::Regex::create("Camion ([^·]+)");
  // The match refers to the searched text: it must outlive the match.
  const Glib::ustring notes = json::text(trip, "notes");
  Glib::MatchInfo match;
  if (!pattern->match(notes, match)) return nullptr;
  std::string truck = fw::trimmedText(match.fetch(1).raw());
  if (truck.empty()) return nullptr;
  return truck;
}

bool numbered(const fw::Json& trip) { return numberAt(trip, "tripNumber") > 0; }

// A trip's place on the paper: numbered trips first by number, then the others by
// creation time and id.
std::tuple<int, double, std::string, std::string> paperKey(const fw::Json& trip) {
  if (numbered(trip)) return {0, numberAt(trip, "tripNumber"), {}, {}};
  return {1, 0.0, json::text(trip, "createdAt"), fw::idText(trip.value("id", fw::Json()))};
}

// Whether `a` counts up to `b` on the paper: numbered trips up to the same number, then
// every numbered trip and the unnumbered ones up to `b` itself.
bool countsUpTo(const fw::Json& a, const fw::Json& b) {
  if (numbered(b)) return numbered(a) && numberAt(a, "tripNumber") <= numberAt(b, "tripNumber");
  return numbered(a) || paperKey(a) <= paperKey(b);
}

}  // namespace

std::vector<fw::Json> paperOrderOfTrips(const std::vector<fw::Json>& trips) {
  std::vector<fw::Json> kept;
  for (const fw::Json& trip : trips)
    if (json::text(trip, "status") != "cancelled") kept.push_back(trip);
  std::stable_sort(kept.begin(), kept.end(),
                   [](const fw::Json& a, const fw::Json& b) { return paperKey(a) < paperKey(b); });
  return kept;
}

fw::Json composeDeliveryNote(const std::optional<fw::Json>& order, const std::optional<fw::Json>& organization,
                             const fw::Json& trip, const std::vector<fw::Json>& orderTrips, const Glib::DateTime& now) {
  const fw::Json orderRow = order.value_or(fw::Json::object());
  const std::optional<fw::Json> vehicle = objectAt(trip, "vehicle");
  const std::optional<fw::Json> driver = objectAt(trip, "driver");
  std::optional<fw::Json> mixSource = objectAt(trip, "mix");
  if (!mixSource && order) mixSource = objectAt(*order, "mix");
  const fw::Json mix = mixSource.value_or(fw::Json::object());
  const double volume = tripVolume(trip);

  const std::vector<fw::Json> paper = paperOrderOfTrips(orderTrips.empty() ? std::vector<fw::Json>{trip} : orderTrips);
  const std::string tripId = fw::idText(trip.value("id", fw::Json()));
  double cumulated = 0;
  std::int64_t index = 0;
  for (std::size_t position = 0; position < paper.size(); ++position) {
    if (countsUpTo(paper[position], trip)) cumulated += tripVolume(paper[position]);
    if (index == 0 && fw::idText(paper[position].value("id", fw::Json())) == tripId)
      index = static_cast<std::int64_t>(position) + 1;
  }

  const std::optional<fw::Json> snapshot = recipeSnapshotOf(trip);
  const bool reconstructed = !snapshot;
  const fw::Json& base = reconstructed ? mix : *snapshot;
  fw::Json mixBlock = fw::Json::object();
  fw::Json mixId = snapshot ? snapshot->at("mixId") : copied(mix, "id");
  if (mixId.is_null()) mixId = copied(trip, "mixId");
  if (mixId.is_null()) mixId = copied(orderRow, "mixId");
  mixBlock["id"] = mixId;
  mixBlock["code"] = copied(base, "code");
  mixBlock["name"] = copied(base, "name");
  mixBlock["strengthClass"] = copied(base, "strengthClass");
  mixBlock["slumpMm"] = copied(base, "slumpMm");
  mixBlock["additiveLabel"] = copied(mix, "additiveLabel");
  double weightsVolume = volume;
  if (snapshot && snapshot->at("volumeM3").is_number() && snapshot->at("volumeM3").get<double>() > 0)
    weightsVolume = snapshot->at("volumeM3").get<double>();

  fw::Json note = fw::Json::object();
  note["number"] = copied(trip, "deliveryNoteNumber");
  note["issued"] = json::member(trip, "deliveryNoteNumber") != nullptr;
  std::string date = order ? json::text(*order, "deliveryDate") : std::string();
  if (date.size() > 10) date.resize(10);
  note["date"] = date;
  note["plant"] = plantOf(organization);
  note["order"] = orderBlock(order);
  note["customer"] = json::objectOrEmpty(orderRow, "customer");
  note["site"] = json::objectOrEmpty(orderRow, "constructionSite");
  note["mix"] = std::move(mixBlock);
  note["volumeM3"] = volume;
  note["cumulatedM3"] = oneDecimal(cumulated);
  note["orderedM3"] = copied(orderRow, "requestedVolumeM3");
  note["rotation"] = {{"index", index}, {"total", static_cast<std::int64_t>(paper.size())}};
  note["status"] = copied(trip, "status");
  note["scheduledAt"] = copied(trip, "scheduledAt");
  note["departureAt"] = json::member(trip, "departedAt") ? copied(trip, "departedAt") : copied(trip, "scheduledAt");
  note["loadedAt"] = copied(trip, "loadedAt");
  note["vehicle"] = vehicle ? *vehicle : fw::Json(nullptr);
  note["vehicleId"] = copied(trip, "vehicleId");
  note["driverId"] = copied(trip, "driverId");
  note["mixId"] = json::member(trip, "mixId") ? copied(trip, "mixId") : copied(orderRow, "mixId");
  note["overrides"] = copied(trip, "deliveryNoteOverrides");
  note["legacyTruck"] = vehicle ? fw::Json(nullptr) : legacyTruckOf(trip);
  note["driver"] = driver ? copied(*driver, "name") : fw::Json(nullptr);
  note["notes"] = copied(trip, "notes");
  note["weights"] = weightsFor(base, weightsVolume);
  note["media"] = fw::Json::array();
  note["terms"] = organization ? copied(*organization, "deliveryNoteTerms") : fw::Json(nullptr);
  note["timeLimit"] = timeLimitOf(trip, mixSource, now);
  note["recipe"] = {{"source", reconstructed ? "reconstructed" : "snapshot"},
                    {"reconstructed", reconstructed},
                    {"dosageVersion", copied(base, "dosageVersion")},
                    {"takenAt", snapshot ? snapshot->at("takenAt") : fw::Json(nullptr)}};
  note["consumptionBasis"] = copied(trip, "consumptionBasis");
  note["batchingStartedAt"] = copied(trip, "batchingStartedAt");
  return note;
}

}  // namespace app
