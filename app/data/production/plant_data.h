#pragma once

#include <glibmm/datetime.h>
#include <state/future_provider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/production/production_data.h"
#include "data/vehicle_page/engin_place.h"
#include "json/json.h"

namespace app {

// One of the plant's mobile machines (mixer, pump, dump truck or other vehicle).
struct Engin {
  std::string id;    // "" when missing or null: such a machine offers no change
  std::string name;  // "" when missing or null
  std::string kind = "mixer";
  std::int64_t version = 1;  // the row version sent back as "expectedVersion"
  std::optional<std::string> plate;
  std::optional<std::string> status;
  std::optional<std::string> driverName;
  std::optional<std::string> locationType;
  std::optional<std::string> locationId;
  std::optional<std::string> locationName;
  bool atBase = false;
  bool gpsLocated = false;  // the place comes from the tracker and is not set by hand
  std::optional<std::string> activeOrder;
  std::optional<std::string> activeCustomer;

  // "location" and "activeTrip" count only as objects; a "driver" that is neither an
  // object nor null throws fw::FormatError, failing the whole list.
  static Engin fromJson(const fw::Json& value);
  // "breakdown", "out_of_service" or "maintenance".
  bool isDown() const;
  bool operator==(const Engin&) const = default;
};

// The location object of a change: {"siteId"} or {"constructionSiteId"}.
fw::Json enginLocation(const EnginPlace& place);

// The machine kinds in the order they are listed, and the states in the order offered.
extern const std::vector<std::string> kEnginKinds;
extern const std::vector<std::string> kEnginStatuses;

// One kind's heading: how many of its machines are not down, of how many, and they.
struct EnginGroup {
  std::string kind;
  int up = 0;
  std::vector<Engin> engins;
};
// The groups of the listed kinds that have a machine, in kind order; machines of any
// other kind are left out.
std::vector<EnginGroup> enginGroups(const std::vector<Engin>& engins);

// The machine's current place when the places list lacks it; none otherwise.
std::optional<EnginPlace> missingCurrentPlace(const Engin& engin, const std::vector<EnginPlace>& places);

struct EnginsAnswer {
  std::vector<Engin> engins;
  std::vector<EnginPlace> places;  // own sites first, then construction sites

  // A null answer reads as an empty one.
  static EnginsAnswer fromJson(const fw::Json& value);
  bool operator==(const EnginsAnswer&) const = default;
};

// GET "/plant/engins" with "orgId" when there is an effective organisation. Disposed when
// nobody watches it.
extern const fw::FutureProvider<EnginsAnswer> enginsProvider;

// One piece of the plant's fixed equipment with its last check.
struct PlantEquipment {
  std::string id;  // "" when missing or null: such equipment offers no check
  std::string name;
  std::string status = "operational";
  std::optional<Glib::DateTime> lastCheckAt;  // in the device's local time

  static PlantEquipment fromJson(const fw::Json& value);
  bool operator==(const PlantEquipment& other) const;
};

// The equipment statuses and material kinds in the order they are offered.
extern const std::vector<std::string> kEquipmentStatuses;
extern const std::vector<std::string> kMaterialKinds;
extern const std::vector<std::string> kMaterialUnits;
// The unit a kind implies: "l" for water and admixture, "t" for sand and gravel, else
// `current`.
std::string unitForKind(const std::string& kind, const std::string& current);

// GET "/plant/equipment" with "orgId" when known: the answer's "equipment" objects in
// order. Disposed when nobody watches it.
extern const fw::FutureProvider<std::vector<PlantEquipment>> plantEquipmentProvider;
// GET "/plant/materials" with "orgId" when known: the answer's "materials" objects with
// "needToday" and "shortBy" at 0. Disposed when nobody watches it.
extern const fw::FutureProvider<std::vector<BoardMaterial>> plantMaterialsProvider;

}  // namespace app
