/*
 * Builds one deterministic fleet on first use and gives every caller the same const object, so the
 * building cost falls on the first call alone. Each vehicle's fields follow from its index by
 * remainders, and its id is the key into both the locations and the papers.
 */
#pragma once

// The fleet of the fleet benchmarks: 10,000 vehicles of six kinds, a driver on every
// fourth, a position on nine in ten (every fifth stale), papers in each state, 20 bases.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/fleet/fleet_row.h"

namespace bench {

struct BigFleet {
  std::vector<app::ApiVehicle> vehicles;
  app::FleetLocations locations;
  app::FleetPapersSummary summary;
  std::vector<app::FleetBase> bases;
};

inline const BigFleet& bigFleet() {
  static const BigFleet f = [] {
    BigFleet out;
    const char* kinds[] = {"Malaxeur", "Benne", "Pompe", "Citerne", "Camion", ""};
    const char* worst[] = {"valid", "expired", "expiring", "missing"};
    for (int b = 0; b < 20; ++b)
      out.bases.push_back({"b" + std::to_string(b), "Base " + std::to_string(b), {36.0 + b * 0.05, 3.0}, 250});
    for (int i = 0; i < 10000; ++i) {
      const std::string id = "v" + std::to_string(i);
      // Vehicle 5, for example, is "Toupie 5" with plate "10005 116 16" and an empty category.
      fw::Json v{{"id", id},
                 {"name", std::string(i % 3 ? "Toupie " : "Camion ") + std::to_string(i)},
                 {"plate", std::to_string(10000 + i) + " 116 16"},
                 {"category", kinds[i % 6]},
                 {"deviceId", "d" + std::to_string(i)}};
      if (i % 4 == 0) v["driver"] = fw::Json{{"id", "dr" + std::to_string(i)}, {"name", "Driver"}};
      out.vehicles.push_back(app::ApiVehicle::fromJson(v));
      // Vehicles 9, 19, 29 and so on have no entry at all, rather than an empty one.
      if (i % 10 != 9) {
        app::VehicleLocation l;
        // Half the step between bases: vehicle 2 gets 36.05, level with base 1, and vehicle 3 gets
        // 36.075, midway between bases 1 and 2.
        l.latitude = 36.0 + (i % 40) * 0.025;
        l.longitude = 3.0 + (i % 7) * 0.0005;
        l.stale = i % 5 == 0;
        out.locations[id] = l;
      }
      // The same remainder picks the worst state and its one matching flag; at 0 the papers are
      // valid and no flag is set, which are also the vehicles with a driver.
      out.summary.byVehicle[id] = app::VehiclePapersStatus::fromJson(fw::Json{{"vehicleId", id},
                                                                              {"worst", worst[i % 4]},
                                                                              {"expired", i % 4 == 1},
                                                                              {"expiring", i % 4 == 2},
                                                                              {"missing", i % 4 == 3}});
    }
    return out;
  }();
  return f;
}

}  // namespace bench
