#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/plan_keys.h"

// What the delivery sheet opens with and the rules of its form that need no widget: the
// opening values, the day the trucks are asked for, and which truck
// and driver are newly chosen or changed.
namespace app {

struct DeliverySheetStart {
  std::string vehicleId;  // "" for none
  std::string driverId;
  std::string mixId;
  std::string status = "planned";
  std::string notes;
  Glib::DateTime departure;  // on the computer's clock
  std::string quantity;      // with at least one decimal ("8.0"), or ""

  bool operator==(const DeliverySheetStart& other) const;
};

// The trip's values, else the order's and the defaults: the departure is the trip's
// scheduled time on the computer's clock, else `now`; the quantity is the trip's planned
// volume, or for a new trip the order's unallocated volume when above 0.
DeliverySheetStart deliverySheetStart(const ConcreteOrder& order, const std::optional<ConcreteTrip>& trip,
                                      const Glib::DateTime& now);

// A volume with at least one decimal, in its shortest form: 8 as "8.0", 6.5 as "6.5".
std::string volumeFieldText(double m3);

// The trucks offered for a departure: the order's delivery date when it is exactly ten
// characters long, else the departure's local day; the edited trip left out.
TruckQuery deliveryTruckQuery(const std::optional<std::string>& orgId, const ConcreteOrder& order,
                              const std::optional<ConcreteTrip>& trip, const Glib::DateTime& departure);

// The choice that a save checks at the gate: for a new trip the chosen id; for an edited
// trip the chosen id only when it differs from the trip's (none counts as ""). None for
// an empty choice.
std::optional<std::string> newlyChosen(const std::string& chosen, const std::optional<ConcreteTrip>& trip,
                                       const std::optional<std::string>& current);

}  // namespace app
