/*
 * Reads one delivery note out of the JSON object that the constructor stores. The getters defined
 * here look their members up again on each call and return copies, so nothing is cached and they
 * can be called in any order. Lookups come in two strengths: objectMember and stringMember throw
 * fw::FormatError on a value of the wrong type, while those made directly through the fw::json
 * helpers fall back to a default or to none. checkShape runs the throwing lookups ahead of time,
 * so that a broken note can be rejected before a page reads it.
 */
#include "data/concrete/domain/delivery_note_data.h"

#include <glib.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"
#include "json/format_error.h"
#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

namespace json = fw::json;

// The type is tested before the move, while the argument is still intact. A list, a text or null
// is replaced by {}, so json_ is an object from here on.
DeliveryNoteData::DeliveryNoteData(fw::Json json) : json_(json.is_object() ? std::move(json) : fw::Json::object()) {}

// Strict lookup: "customer": "X" throws with the key in the message instead of reading as a
// customer without a name. It returns a copy, which the getters use as a temporary for their
// second lookup.
fw::Json DeliveryNoteData::objectMember(const char* key) const {
  const fw::Json* value = json::member(json_, key);
  if (!value) return fw::Json::object();
  if (!value->is_object()) throw fw::FormatError(std::string("delivery note: ") + key + " is not an object");
  return *value;
}

std::optional<std::string> DeliveryNoteData::stringMember(const char* key) const {
  const fw::Json* value = json::member(json_, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) throw fw::FormatError(std::string("delivery note: ") + key + " is not text");
  return value->get<std::string>();
}

// Lenient, unlike stringMember: a value that is not a string gives none instead of throwing. The
// change to UTC keeps the instant and alters only its zone, so 08:00 at +01:00 comes out as 07:00.
std::optional<Glib::DateTime> DeliveryNoteData::instantMember(const char* key) const {
  auto text = json::optionalString(json_, key);
  if (!text) return std::nullopt;
  auto instant = parseIsoDateTime(*text);
  if (!instant) return std::nullopt;
  return instant->to_utc();
}

std::optional<std::string> DeliveryNoteData::number() const { return json::optionalString(json_, "number"); }
std::vector<fw::Json> DeliveryNoteData::weights() const { return json::listOfObjects(json_, "weights"); }
std::vector<DeliveryNoteWeight> DeliveryNoteData::weightLines() const {
  std::vector<DeliveryNoteWeight> lines;
  for (const fw::Json& weight : weights())
    lines.push_back({json::text(weight, "label"), json::number(weight, "quantity"), json::text(weight, "unit")});
  return lines;
}
std::optional<std::string> DeliveryNoteData::notes() const {
  // This first lookup only decides whether there is anything to show; the text returned comes from
  // the trimmed lookup below.
  auto notes = json::optionalNonBlankString(json_, "notes");
  if (!notes) return std::nullopt;
  return json::optionalTrimmedText(json_, "notes");
}
std::string DeliveryNoteData::driver() const { return json::text(json_, "driver", "—"); }
double DeliveryNoteData::ordered() const { return json::number(json_, "orderedM3"); }
double DeliveryNoteData::cumulated() const { return json::number(json_, "cumulatedM3"); }
double DeliveryNoteData::volume() const { return json::number(json_, "volumeM3"); }
// `site` is read leniently, unlike `customer` and `plant` below: one that is not an object gives
// the dash and does not throw.
std::string DeliveryNoteData::site() const { return json::text(json::objectOrEmpty(json_, "site"), "name", "—"); }
std::string DeliveryNoteData::customer() const { return json::text(objectMember("customer"), "name"); }
std::string DeliveryNoteData::date() const { return json::text(json_, "date"); }
std::string DeliveryNoteData::plant() const { return json::text(objectMember("plant"), "name"); }

std::optional<std::string> DeliveryNoteData::taxId() const {
  return json::optionalString(objectMember("customer"), "taxId");
}

namespace {

// The parts that are strings, joined by " · ".
std::string joinedStrings(const fw::Json& object, const char* first, const char* second) {
  std::string joined;
  for (const char* key : {first, second}) {
    const std::optional<std::string> part = json::optionalString(object, key);
    if (!part) continue;
    // The separator is added only after some text, so a plate without a name appears alone, with
    // no leading dot.
    if (!joined.empty()) joined += " · ";
    joined += *part;
  }
  return joined;
}

// Presence decides, not the value: an index of 0 is printed as 0, and {"index": 2} without a total
// gives "2/?".
std::string rotationPart(const fw::Json& rotation, const char* key) {
  return json::member(rotation, key) ? json::text(rotation, key) : std::string("?");
}

}  // namespace

std::string DeliveryNoteData::mix() const { return joinedStrings(json::objectOrEmpty(json_, "mix"), "code", "name"); }

std::string DeliveryNoteData::rotation() const {
  const fw::Json rotation = json::objectOrEmpty(json_, "rotation");
  return rotationPart(rotation, "index") + "/" + rotationPart(rotation, "total");
}

// One known part is enough. It lets a caller tell a rotation worth printing from the "?/?" that
// rotation() gives when both are missing.
bool DeliveryNoteData::knowsRotation() const {
  const fw::Json rotation = json::objectOrEmpty(json_, "rotation");
  return json::member(rotation, "index") || json::member(rotation, "total");
}

std::string DeliveryNoteData::truck() const {
  std::string truck = joinedStrings(objectMember("vehicle"), "name", "plate");
  // The fallback depends on the joined text, so a vehicle with only a plate keeps its plate and
  // does not switch to `legacyTruck`.
  if (truck.empty()) truck = json::text(json_, "legacyTruck");
  return truck;
}

std::string DeliveryNoteData::status() const { return json::text(json_, "status"); }
bool DeliveryNoteData::pumpRequired() const { return json::flag(objectMember("order"), "pumpRequired"); }
std::optional<fw::Json> DeliveryNoteData::overrides() const {
  // The qualified name selects the framework's helper, not this class's throwing lookup of the
  // same name; without an object there, the result is none.
  if (const fw::Json* given = json::objectMember(json_, "overrides")) return *given;
  return std::nullopt;
}
std::optional<std::string> DeliveryNoteData::mixId() const { return stringMember("mixId"); }
std::optional<std::string> DeliveryNoteData::driverId() const { return stringMember("driverId"); }
std::optional<std::string> DeliveryNoteData::vehicleId() const { return stringMember("vehicleId"); }
std::optional<Glib::DateTime> DeliveryNoteData::departureAt() const { return instantMember("departureAt"); }
std::optional<Glib::DateTime> DeliveryNoteData::scheduledAt() const { return instantMember("scheduledAt"); }
std::optional<Glib::DateTime> DeliveryNoteData::loadedAt() const { return instantMember("loadedAt"); }

std::string DeliveryNoteData::vehicleName() const {
  const fw::Json vehicle = objectMember("vehicle");
  // Here the presence of the name decides, unlike in truck(): a name that is present but empty
  // stays empty, and a plate never stands in for a missing name.
  if (json::member(vehicle, "name")) return json::text(vehicle, "name");
  return json::text(json_, "legacyTruck");
}

// Works backwards over the bytes: for "Truck 07 " the end moves from 9 to 8 past the blank, the
// beginning from 8 to 6, and the result is "07", leading zero kept. A name that does not end in
// digits gives "". The ASCII tests are false for the bytes of multi-byte UTF-8 characters, so
// these stop the scan.
std::string DeliveryNoteData::truckNumber() const {
  // The run of ASCII digits that ends the name, blanks after it allowed.
  const std::string name = vehicleName();
  std::size_t end = name.size();
  while (end > 0 && g_ascii_isspace(name[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && g_ascii_isdigit(name[begin - 1])) --begin;
  return name.substr(begin, end - begin);
}

std::string DeliveryNoteData::vehiclePlate() const { return json::text(objectMember("vehicle"), "plate"); }
std::string DeliveryNoteData::customerCode() const { return json::text(objectMember("customer"), "accountRef"); }

std::optional<std::string> DeliveryNoteData::plantPhone() const {
  const fw::Json plant = objectMember("plant");
  if (!json::optionalNonBlankString(plant, "phone")) return std::nullopt;
  return json::optionalTrimmedText(plant, "phone");
}

std::string DeliveryNoteData::timezone() const {
  return json::text(objectMember("plant"), "timezone", "Africa/Algiers");
}

// The results are dropped; the calls are made for their exceptions. A key that a getter starts to
// read through objectMember or stringMember must be added here too, or a note could pass this
// check and still throw later.
void DeliveryNoteData::checkShape() const {
  for (const char* key : {"order", "vehicle", "customer", "plant"}) objectMember(key);
  for (const char* key : {"mixId", "driverId", "vehicleId"}) stringMember(key);
}

}  // namespace app
