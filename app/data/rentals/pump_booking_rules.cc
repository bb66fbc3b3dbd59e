/*
 * Holds the rules for showing pump bookings: which rental note belongs to a booking, which actions
 * a user may take, whether the section appears and what the detail line says. The note found for a
 * booking feeds the action rule, where a cancelled note counts like none.
 */
#include "data/rentals/pump_booking_rules.h"

#include <glibmm/ustring.h>
#include <text/trimmed_text.h>

#include "data/production/production_format.h"

namespace app {

const RentalNote* pumpBonOf(const PumpBooking& booking, const std::vector<RentalNote>& notes) {
  const RentalNote* found = nullptr;
  for (const RentalNote& note : notes)
    if (note.bookingId == booking.id) found = &note;
  return found;
}

std::vector<RentalNote> looseRentalNotes(const std::vector<RentalNote>& notes) {
  std::vector<RentalNote> loose;
  // Walks backwards, so the result is in reverse list order.
  for (auto at = notes.rbegin(); at != notes.rend(); ++at)
    if (!at->bookingId) loose.push_back(*at);
  return loose;
}

std::vector<std::string> pumpBookingActions(const PumpBooking& booking, const RentalNote* bon, bool maySchedule,
                                            bool mayRun) {
  // The order of the checks is the order of the actions. An approved booking with a vehicle and no
  // note, for a user with both rights, gives start, new note, cancel.
  std::vector<std::string> actions;
  if (booking.id.empty()) return actions;
  const std::string& status = booking.status;
  if (maySchedule && status == "pending") actions.emplace_back("pump-approve-");
  if (mayRun && status == "approved" && booking.vehicleId) actions.emplace_back("pump-start-");
  if (mayRun && status == "in_progress") actions.emplace_back("pump-done-");
  if (maySchedule && status != "pending" && status != "cancelled" && (!bon || bon->status == "cancelled"))
    actions.emplace_back("pump-bon-new-");
  if (maySchedule && (status == "pending" || status == "approved")) actions.emplace_back("pump-cancel-");
  return actions;
}

bool pumpSectionShown(const std::optional<PumpBookingDay>& day, bool maySchedule, bool mayRequest, bool hasLooseNotes) {
  const bool hasBookings = day && !day->bookings.empty();
  return hasBookings || maySchedule || mayRequest || hasLooseNotes;
}

std::string pumpBookingDetails(const PumpBooking& booking, const std::string& zone) {
  std::string line = booking.bookingNumber;
  // Each part brings its own separator, so a missing value leaves no stray dot.
  const auto add = [&line](const std::string& part) { line += " · " + part; };
  if (booking.startAt) add(clockText(*booking.startAt, zone));
  if (booking.hours) add(isolateLeftToRight(shortDecimal(*booking.hours)) + " h");
  if (booking.volumeM3) add(isolateLeftToRight(shortDecimal(*booking.volumeM3)) + " m³");
  if (booking.boomMeters) add(isolateLeftToRight(std::to_string(*booking.boomMeters)) + " m");
  return line;
}

// Counts characters, not UTF-8 bytes: "éé" is four bytes but two characters, and is too short.
bool pumpCancelReasonOk(const std::string& reason) { return Glib::ustring(fw::trimmedText(reason)).size() >= 3; }

}  // namespace app
