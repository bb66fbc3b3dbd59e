#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One delivery note as the server (or the offline store) composes it: a JSON object read
// member by member. Absent members read as their defaults; the members whose shape the
// note guarantees (`order`, `vehicle`, `customer` and `plant` objects or null; `mixId`,
// `driverId` and `vehicleId` strings or null) throw fw::FormatError when they break it,
// on reading, so that a page built from such a note fails with that error.
// One line of a note's weights as the note shows it.
struct DeliveryNoteWeight {
  std::string label;    // as text, empty when absent
  double quantity = 0;  // a JSON number, else 0
  std::string unit;     // as text, empty when absent

  bool operator==(const DeliveryNoteWeight&) const = default;
};

class DeliveryNoteData {
 public:
  // A value that is not an object reads as an empty note.
  explicit DeliveryNoteData(fw::Json json);

  const fw::Json& json() const { return json_; }

  std::optional<std::string> number() const;            // a string, else none
  std::vector<fw::Json> weights() const;                // the object entries of `weights`
  std::vector<DeliveryNoteWeight> weightLines() const;  // the same entries, typed
  std::optional<std::string> notes() const;             // trimmed, none when blank
  std::string driver() const;                           // default "—"
  double ordered() const;                               // `orderedM3`, default 0
  double cumulated() const;                             // `cumulatedM3`, default 0
  double volume() const;                                // `volumeM3`, default 0
  std::string site() const;                             // `site.name`, default "—"
  std::string customer() const;                         // `customer.name`
  std::string date() const;
  std::string plant() const;                 // `plant.name`
  std::optional<std::string> taxId() const;  // `customer.taxId` when a string
  // The mix's code and name, those that are strings, joined by " · ".
  std::string mix() const;
  // "index/total" of `rotation`, "?" for a missing part.
  std::string rotation() const;
  // Whether `rotation` holds its index or its total.
  bool knowsRotation() const;
  // The vehicle's name and plate, those that are strings, joined by " · "; else
  // `legacyTruck` as text.
  std::string truck() const;

  std::string status() const;
  bool pumpRequired() const;  // `order.pumpRequired` is true
  std::optional<fw::Json> overrides() const;
  std::optional<std::string> mixId() const;
  std::optional<std::string> driverId() const;
  std::optional<std::string> vehicleId() const;
  // ISO 8601 texts as UTC instants; none when absent or unparsable.
  std::optional<Glib::DateTime> departureAt() const;
  std::optional<Glib::DateTime> scheduledAt() const;
  std::optional<Glib::DateTime> loadedAt() const;
  std::string vehicleName() const;  // `vehicle.name`, else `legacyTruck`
  std::string truckNumber() const;  // the digits that end the vehicle name
  std::string vehiclePlate() const;
  std::string customerCode() const;               // `customer.accountRef`
  std::optional<std::string> plantPhone() const;  // trimmed, none when blank
  std::string timezone() const;                   // `plant.timezone`, default "Africa/Algiers"

  // Reads every member that can throw: the note's shape is sound when this returns.
  void checkShape() const;

 private:
  // The member when it is an object, an empty object when it is absent or null.
  fw::Json objectMember(const char* key) const;
  std::optional<std::string> stringMember(const char* key) const;
  std::optional<Glib::DateTime> instantMember(const char* key) const;

  fw::Json json_;
};

}  // namespace app
