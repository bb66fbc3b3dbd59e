/*
 * Works out the name and phone shown for a truck's driver. The roster is built once from the
 * driver list and then looked up per vehicle, filling what the vehicle's own reference lacks. The
 * full driver list is needed again to recognise the signed-in user.
 */
#include "data/fleet/truck_driver_contact.h"

#include <algorithm>

#include "text/trimmed_text.h"

namespace app {

DriverRoster rosterByVehicle(const std::vector<Driver>& drivers) {
  DriverRoster roster;
  for (const auto& driver : drivers)
    for (const auto& vehicle : driver.vehicles) roster.try_emplace(vehicle.id, driver);
  return roster;
}

TruckDriverContact truckDriverContact(const ApiVehicle& vehicle, const DriverRoster& roster,
                                      const std::vector<Driver>& drivers, const std::optional<std::string>& myUserId) {
  const std::optional<VehicleDriverRef>& own = vehicle.driver;
  auto found = roster.find(vehicle.id);
  // Points into the caller's roster and copies no driver; null when the vehicle has no entry.
  const Driver* assigned = found == roster.end() ? nullptr : &found->second;

  std::optional<std::string> id = own ? std::optional<std::string>(own->id) : std::nullopt;
  std::optional<std::string> name = own ? std::optional<std::string>(own->name) : std::nullopt;
  std::optional<std::string> phone = own ? own->phone : std::nullopt;
  // An own reference always brings an id and a name, even an empty name, so the roster can then
  // add only the phone.
  if (assigned) {
    if (!id) id = assigned->id;
    if (!name) name = assigned->name;
    if (!phone) phone = assigned->phone;
  }

  TruckDriverContact contact{fw::trimmedText(name.value_or("")), fw::trimmedText(phone.value_or(""))};
  if (myUserId && id) {
    // The vehicle's reference carries no user id, so the driver record is looked up by driver id;
    // a driver not in the list keeps his phone.
    auto self = std::find_if(drivers.begin(), drivers.end(), [&](const Driver& d) { return d.id == *id; });
    if (self != drivers.end() && self->userId == myUserId) contact.phone.clear();
  }
  return contact;
}

}  // namespace app
