#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/rentals/pump_bookings.h"
#include "data/rentals/rental_notes.h"

// What the pump bookings section decides from its data, without widgets.
namespace app {

// The booking's rental note: the last of `notes` whose `bookingId` is the booking's id.
const RentalNote* pumpBonOf(const PumpBooking& booking, const std::vector<RentalNote>& notes);

// The notes written with no booking, the last first.
std::vector<RentalNote> looseRentalNotes(const std::vector<RentalNote>& notes);

// The actions a booking card offers, in their order, as the prefixes of their keys:
// "pump-approve-", "pump-start-", "pump-done-", "pump-bon-new-", "pump-cancel-". A
// booking without an id offers none. `mayRun`: "planning.schedule" or "plant.manage".
std::vector<std::string> pumpBookingActions(const PumpBooking& booking, const RentalNote* bon, bool maySchedule,
                                            bool mayRun);

// Whether the section takes any space: not with no booking shown, no right to schedule
// or to request and no loose note.
bool pumpSectionShown(const std::optional<PumpBookingDay>& day, bool maySchedule, bool mayRequest, bool hasLooseNotes);

// A booking's detail line: the number, then the start as "HH:mm" on the clock of `zone`
// (UTC for a zone the database does not know), the hours " h", the volume " m³" and the
// boom " m", each when present, the three values isolated; joined with " · ".
std::string pumpBookingDetails(const PumpBooking& booking, const std::string& zone);

// A cancel reason is sent from three characters on, once trimmed.
bool pumpCancelReasonOk(const std::string& reason);

}  // namespace app
