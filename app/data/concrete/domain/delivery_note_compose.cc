/*
 * Composes the JSON of a trip's delivery note from the order, organization and trip rows it is
 * given. composeDeliveryNote first ranks the order's trips for the rotation and the cumulated
 * volume, then chooses the recipe (the trip's own snapshot, or else the mix row), and finally
 * fills the note block by block through the helpers. Missing rows become empty objects, so the
 * keys of the note stay the same and their values fall back to null, an empty text or a default.
 * The current time comes in as an argument and matters only to the time limit block.
 */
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
#include "base/time/json_instant.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace json = fw::json;

namespace {

// Used when the organization gives no time zone.
constexpr const char* kDefaultZone = "Africa/Algiers";
// Used when neither the trip nor its mix gives a positive limit.
constexpr std::int64_t kDefaultLimitMinutes = 90;

// The member when it is an object.
std::optional<fw::Json> objectAt(const fw::Json& object, const char* key) {
  if (const fw::Json* given = json::objectMember(object, key)) return *given;
  return std::nullopt;
}

// Rounds by way of whole tenths, halves away from zero: 7.25 becomes 72.5, then 73, then 7.3. When
// roundHalfAway has no result, the value is returned unrounded.
double oneDecimal(double value) {
  const std::optional<std::int64_t> tenths = json::roundHalfAway(value * 10);
  return tenths ? static_cast<double>(*tenths) / 10.0 : value;
}

fw::Json truncatedOrNull(const fw::Json& object, const char* key) {
  const std::optional<std::int64_t> value = json::optionalTruncatedNumber(object, key);
  return value ? fw::Json(*value) : fw::Json(nullptr);
}

// The delivered volume replaces the planned one as soon as the trip has it. The rotation sums use
// this too, so a cumulated volume can mix delivered and planned figures.
double tripVolume(const fw::Json& trip) {
  if (const std::optional<double> delivered = json::optionalNumber(trip, "deliveredVolumeM3")) return *delivered;
  return json::number(trip, "plannedVolumeM3");
}

// The legal name is preferred to the plain name, and the result is "" rather than null when
// neither is found. The other fields are copied under the note's own key names, null when absent.
fw::Json plantOf(const std::optional<fw::Json>& organization) {
  const fw::Json org = organization.value_or(fw::Json::object());
  std::optional<std::string> name = json::optionalTrimmedString(org, "legalName");
  if (!name) name = json::optionalTrimmedString(org, "name");
  fw::Json plant = fw::Json::object();
  plant["name"] = name.value_or("");
  plant["logoUrl"] = json::memberOrNull(org, "logoUrl");
  plant["timezone"] = json::optionalTrimmedString(org, "timezone").value_or(kDefaultZone);
  plant["address"] = json::memberOrNull(org, "address");
  plant["phone"] = json::memberOrNull(org, "phone");
  plant["email"] = json::memberOrNull(org, "email");
  plant["taxId"] = json::memberOrNull(org, "taxIdentifier");
  plant["commercialRegistration"] = json::memberOrNull(org, "commercialRegistration");
  plant["statisticalId"] = json::memberOrNull(org, "statisticalIdentifier");
  plant["taxArticle"] = json::memberOrNull(org, "taxArticle");
  plant["nameAr"] = json::memberOrNull(org, "legalNameAr");
  plant["addressAr"] = json::memberOrNull(org, "addressAr");
  plant["plantAddress"] = json::memberOrNull(org, "plantAddress");
  return plant;
}

fw::Json orderBlock(const std::optional<fw::Json>& order) {
  const fw::Json source = order.value_or(fw::Json::object());
  // Without a pump vehicle this is an empty object, so the pump's name and plate come out null
  // while the pumpRequired flag and the type still come from the order.
  const fw::Json pump = json::objectOrEmpty(source, "pumpVehicle");
  fw::Json block = fw::Json::object();
  block["id"] = json::memberOrNull(source, "id");
  block["requestNumber"] = json::memberOrNull(source, "requestNumber");
  block["pumpRequired"] = json::flag(source, "pumpRequired");
  block["pumpType"] = json::memberOrNull(source, "pumpType");
  block["pump"] = json::memberOrNull(pump, "name");
  block["pumpPlate"] = json::memberOrNull(pump, "plate");
  return block;
}

// The normalised snapshot, none when the trip has no valid one.
std::optional<fw::Json> recipeSnapshotOf(const fw::Json& trip) {
  const std::optional<fw::Json> snapshot = objectAt(trip, "recipeSnapshot");
  // A snapshot needs a mix id and a components array to count as valid; otherwise the caller falls
  // back to the mix row and marks the recipe as reconstructed. An empty array is accepted, and
  // then the note has no weights.
  if (!snapshot || !json::optionalNonBlankString(*snapshot, "mixId")) return std::nullopt;
  const fw::Json* components = json::member(*snapshot, "components");
  if (!components || !components->is_array()) return std::nullopt;
  fw::Json normalised = fw::Json::object();
  normalised["mixId"] = json::memberOrNull(*snapshot, "mixId");
  normalised["code"] = json::text(*snapshot, "code");
  normalised["name"] = json::text(*snapshot, "name");
  normalised["strengthClass"] = json::memberOrNull(*snapshot, "strengthClass");
  normalised["slumpMm"] = truncatedOrNull(*snapshot, "slumpMm");
  normalised["dosageVersion"] = truncatedOrNull(*snapshot, "dosageVersion");
  const std::optional<std::string> takenAt = json::optionalTrimmedString(*snapshot, "takenAt");
  normalised["takenAt"] = takenAt ? fw::Json(*takenAt) : fw::Json(nullptr);
  const std::optional<double> volume = json::optionalNumber(*snapshot, "volumeM3");
  normalised["volumeM3"] = volume ? fw::Json(*volume) : fw::Json(nullptr);
  fw::Json list = fw::Json::array();
  for (const fw::Json& element : *components) {
    // An element that is not an object is skipped, so it does not invalidate the rest of the
    // snapshot.
    if (!element.is_object()) continue;
    fw::Json component = fw::Json::object();
    component["label"] = json::text(element, "label");
    component["quantityPerM3"] = json::number(element, "quantityPerM3");
    // The "kg" default applies to snapshots only; for a mix row, weightsFor passes a missing unit
    // on as null.
    component["unit"] = json::text(element, "unit", "kg");
    component["materialId"] = json::memberOrNull(element, "materialId");
    list.push_back(std::move(component));
  }
  normalised["components"] = std::move(list);
  return normalised;
}

// Multiplies each component's quantity per cubic metre by the volume: 4.25 per m3 for 7.5 m3 is
// 31.875, written as 31.9. `base` may be a normalised snapshot or a raw mix row, which is why the
// array and its elements are checked again here.
fw::Json weightsFor(const fw::Json& base, double volume) {
  fw::Json weights = fw::Json::array();
  const fw::Json* components = json::member(base, "components");
  if (!components || !components->is_array()) return weights;
  for (const fw::Json& component : *components) {
    if (!component.is_object()) continue;
    fw::Json weight = fw::Json::object();
    weight["label"] = json::memberOrNull(component, "label");
    weight["unit"] = json::memberOrNull(component, "unit");
    weight["quantity"] = oneDecimal(json::number(component, "quantityPerM3") * volume);
    weights.push_back(std::move(weight));
  }
  return weights;
}

fw::Json timeLimitOf(const fw::Json& trip, const std::optional<fw::Json>& mix, const Glib::DateTime& now) {
  std::int64_t limit = kDefaultLimitMinutes;
  const std::optional<std::int64_t> own = json::optionalTruncatedNumber(trip, "timeLimitMinutes");
  const std::optional<std::int64_t> mixes =
      mix ? json::optionalTruncatedNumber(*mix, "maxDischargeMinutes") : std::nullopt;
  // The trip's own limit comes first, then the mix's, and zero or negative values are passed over:
  // a trip with 0 and a mix with 120 give 120.
  if (own && *own >= 1)
    limit = *own;
  else if (mixes && *mixes > 0)
    limit = *mixes;
  // The clock starts with batching; the loading time stands in when no batching start can be read.
  std::optional<Glib::DateTime> start = utcInstantOfText(json::member(trip, "batchingStartedAt"));
  if (!start) start = utcInstantOfText(json::member(trip, "loadedAt"));
  const std::string status = json::text(trip, "status");
  fw::Json block = fw::Json::object();
  // A planned trip has no running clock even if a start time is recorded. The limit is still
  // reported, so a reader can show it beforehand.
  if (!start || status == "planned") {
    block["startedAt"] = nullptr;
    block["limitMinutes"] = limit;
    block["elapsedMinutes"] = nullptr;
    block["remainingMinutes"] = nullptr;
    block["exceeded"] = false;
    return block;
  }
  std::optional<Glib::DateTime> end;
  // Delivery stops the clock. For other statuses, or when the delivery time cannot be read, the
  // elapsed time runs up to `now`.
  if (status == "delivered") end = utcInstantOfText(json::member(trip, "deliveredAt"));
  if (!end) end = now.to_utc();
  // The division drops the started minute, and an end before the start counts as 0. With a limit
  // of 90, a span of 90 min 59 s gives 90 elapsed, 0 remaining and not exceeded; 95 minutes give
  // -5 remaining and exceeded.
  const std::int64_t elapsed = std::max<std::int64_t>(0, end->difference(*start) / G_TIME_SPAN_MINUTE);
  block["startedAt"] = isoUtcInstant(*start);
  block["limitMinutes"] = limit;
  block["elapsedMinutes"] = elapsed;
  block["remainingMinutes"] = limit - elapsed;
  block["exceeded"] = elapsed > limit;
  return block;
}

// Reads the truck out of the trip's free notes: the text after the first "Camion " up to the next
// "·" or the end. "Camion 12 · pompe" captures "12 ", which is trimmed to "12"; a capture of white
// space alone gives null.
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

// A missing, zero or negative trip number counts as unnumbered.
bool numbered(const fw::Json& trip) { return json::number(trip, "tripNumber") > 0; }

// A trip's place on the paper: numbered trips first by number, then the others by
// creation time and id.
std::tuple<int, double, std::string, std::string> paperKey(const fw::Json& trip) {
  // The leading 0 or 1 is compared first, so every numbered trip precedes the unnumbered ones,
  // however early those were created. Creation times are compared as text, which follows time only
  // while they share one format and zone.
  if (numbered(trip)) return {0, json::number(trip, "tripNumber"), {}, {}};
  return {1, 0.0, json::text(trip, "createdAt"), fw::idText(json::memberOrNull(trip, "id"))};
}

// Whether `a` counts up to `b` on the paper: numbered trips up to the same number, then
// every numbered trip and the unnumbered ones up to `b` itself.
bool countsUpTo(const fw::Json& a, const fw::Json& b) {
  // For a trip numbered 2, trips 1 and 2 count and unnumbered ones do not; another trip also
  // numbered 2 counts as well.
  if (numbered(b)) return numbered(a) && json::number(a, "tripNumber") <= json::number(b, "tripNumber");
  return numbered(a) || paperKey(a) <= paperKey(b);
}

}  // namespace

// Works on copies, so the caller's rows keep their order. The stable sort leaves trips with equal
// keys, such as two with the same number, in the order they came in.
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
  // The trip's own mix object wins; the order's is only a substitute.
  if (!mixSource && order) mixSource = objectAt(*order, "mix");
  const fw::Json mix = mixSource.value_or(fw::Json::object());
  const double volume = tripVolume(trip);

  // Without a list of the order's trips, the trip is ranked alone, as 1 of 1. A cancelled trip is
  // dropped from the ranking even when it is the one being composed, and its index then stays 0.
  const std::vector<fw::Json> paper = paperOrderOfTrips(orderTrips.empty() ? std::vector<fw::Json>{trip} : orderTrips);
  const std::string tripId = fw::idText(json::memberOrNull(trip, "id"));
  double cumulated = 0;
  std::int64_t index = 0;
  for (std::size_t position = 0; position < paper.size(); ++position) {
    // With trips 1, 2 and 3 of 8, 8 and 6 m3, the note of trip 2 gets 16 cumulated, index 2 and
    // total 3. The loop does not stop at the trip itself, because a later one with the same number
    // also counts.
    if (countsUpTo(paper[position], trip)) cumulated += tripVolume(paper[position]);
    // The index is 1-based, and its 0 doubles as "not found yet", so the first matching id is
    // kept.
    if (index == 0 && fw::idText(json::memberOrNull(paper[position], "id")) == tripId)
      index = static_cast<std::int64_t>(position) + 1;
  }

  const std::optional<fw::Json> snapshot = recipeSnapshotOf(trip);
  const bool reconstructed = !snapshot;
  // Both branches are const objects that already exist, so `base` refers to one of them without a
  // copy; `mix` and `snapshot` must stay alive as long as it is used.
  const fw::Json& base = reconstructed ? mix : *snapshot;
  fw::Json mixBlock = fw::Json::object();
  // The id is looked for in the chosen recipe, then on the trip, then on the order, and stays null
  // if none has it.
  fw::Json mixId = snapshot ? json::memberOrNull(*snapshot, "mixId") : json::memberOrNull(mix, "id");
  if (mixId.is_null()) mixId = json::memberOrNull(trip, "mixId");
  if (mixId.is_null()) mixId = json::memberOrNull(orderRow, "mixId");
  mixBlock["id"] = mixId;
  mixBlock["code"] = json::memberOrNull(base, "code");
  mixBlock["name"] = json::memberOrNull(base, "name");
  mixBlock["strengthClass"] = json::memberOrNull(base, "strengthClass");
  mixBlock["slumpMm"] = json::memberOrNull(base, "slumpMm");
  // Read from the mix row even when a snapshot is used, since the normalised snapshot does not
  // carry this label.
  mixBlock["additiveLabel"] = json::memberOrNull(mix, "additiveLabel");
  // The weights follow the snapshot's volume when it is positive, and can therefore differ from
  // the note's volume: a snapshot of 8 m3 with 7.5 m3 delivered shows 7.5 but weighs for 8.
  double weightsVolume = volume;
  if (const std::optional<double> snapshotVolume =
          snapshot ? json::optionalNumber(*snapshot, "volumeM3") : std::nullopt;
      snapshotVolume && *snapshotVolume > 0)
    weightsVolume = *snapshotVolume;

  fw::Json note = fw::Json::object();
  note["number"] = json::memberOrNull(trip, "deliveryNoteNumber");
  note["issued"] = json::member(trip, "deliveryNoteNumber") != nullptr;
  std::string date = order ? json::text(*order, "deliveryDate") : std::string();
  // Keeps the day alone when the order holds a longer text: "yyyy-MM-ddT08:00" is cut to
  // "yyyy-MM-dd".
  if (date.size() > 10) date.resize(10);
  note["date"] = date;
  note["plant"] = plantOf(organization);
  note["order"] = orderBlock(order);
  note["customer"] = json::objectOrEmpty(orderRow, "customer");
  note["site"] = json::objectOrEmpty(orderRow, "constructionSite");
  note["mix"] = std::move(mixBlock);
  note["volumeM3"] = volume;
  // Rounded once, after the sum, so that the roundings of single trips do not add up.
  note["cumulatedM3"] = oneDecimal(cumulated);
  note["orderedM3"] = json::memberOrNull(orderRow, "requestedVolumeM3");
  // The nested braces become a JSON object because each inner pair starts with a string.
  note["rotation"] = {{"index", index}, {"total", static_cast<std::int64_t>(paper.size())}};
  note["status"] = json::memberOrNull(trip, "status");
  note["scheduledAt"] = json::memberOrNull(trip, "scheduledAt");
  // Until a departure is recorded, the scheduled time stands in for it.
  note["departureAt"] = json::member(trip, "departedAt") ? json::memberOrNull(trip, "departedAt")
                                                         : json::memberOrNull(trip, "scheduledAt");
  note["loadedAt"] = json::memberOrNull(trip, "loadedAt");
  note["vehicle"] = vehicle ? *vehicle : fw::Json(nullptr);
  note["vehicleId"] = json::memberOrNull(trip, "vehicleId");
  note["driverId"] = json::memberOrNull(trip, "driverId");
  // Unlike the id in the mix block, this one ignores the snapshot: it is the trip's assignment, or
  // else the order's.
  note["mixId"] =
      json::member(trip, "mixId") ? json::memberOrNull(trip, "mixId") : json::memberOrNull(orderRow, "mixId");
  note["overrides"] = json::memberOrNull(trip, "deliveryNoteOverrides");
  // The notes are searched for a truck only when the trip has no vehicle object, so the two never
  // compete.
  note["legacyTruck"] = vehicle ? fw::Json(nullptr) : legacyTruckOf(trip);
  note["driver"] = driver ? json::memberOrNull(*driver, "name") : fw::Json(nullptr);
  note["notes"] = json::memberOrNull(trip, "notes");
  note["weights"] = weightsFor(base, weightsVolume);
  note["media"] = fw::Json::array();
  note["terms"] = organization ? json::memberOrNull(*organization, "deliveryNoteTerms") : fw::Json(nullptr);
  note["timeLimit"] = timeLimitOf(trip, mixSource, now);
  // Tells the reader whether the figures come from the recipe kept with the trip or from the mix
  // row; `takenAt` exists only for the former.
  note["recipe"] = {{"source", reconstructed ? "reconstructed" : "snapshot"},
                    {"reconstructed", reconstructed},
                    {"dosageVersion", json::memberOrNull(base, "dosageVersion")},
                    {"takenAt", snapshot ? json::memberOrNull(*snapshot, "takenAt") : fw::Json(nullptr)}};
  note["consumptionBasis"] = json::memberOrNull(trip, "consumptionBasis");
  note["batchingStartedAt"] = json::memberOrNull(trip, "batchingStartedAt");
  return note;
}

}  // namespace app
