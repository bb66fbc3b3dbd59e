#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The status rules of concrete orders and trips, written over the status texts so that
// every record that carries a status exposes them without a copy of its own.
//
// Order statuses: "pending", "confirmed", "scheduled", "in_progress",
// "partially_delivered", "completed", "cancelled", "postponed". Trip statuses:
// "planned", "loading", "loaded", "in_transit", "arrived", "delivered", "cancelled".

// Whether an order in this status is closed: "completed", "cancelled" or "postponed".
bool isClosedOrder(std::string_view status);

// Whether a trip in this status has ended: "delivered" or "cancelled".
bool isTerminalTrip(std::string_view status);

// The statuses offered as a trip's next step, in the order offered. Every trip that has
// not ended may also be cancelled, but cancelling is its own action and never offered
// here; "loaded" may go back to "loading" and "arrived" to "in_transit". An ended or
// unknown status offers nothing. A new list each call.
std::vector<std::string> tripAdvanceOptions(std::string_view status);

// The label of an order's mix from its reference: the code when it is present and not
// empty, else the name, else "—" when the order has no mix. `hasMix` says whether the
// order has a mix reference at all.
std::string mixLabel(bool hasMix, const std::optional<std::string>& code, const std::string& name);

// The plan's day key "YYYY-MM-DD" of a date-time, from its own fields: no conversion to
// UTC or to another zone.
std::string planDayKey(const Glib::DateTime& dateTime);

}  // namespace app
