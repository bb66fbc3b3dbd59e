#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <vector>

#include "data/fleet/api_vehicle.h"
#include "data/rentals/pump_bookings.h"

namespace app {

// The production board's block of the day's pump bookings ("pumpTitle"): a card per
// booking with its status, details (start time on the clock of `timezone`, UTC for a
// zone the database does not know), pump, notes, rental note and actions; then the notes
// written with no booking. The header requests a pump and writes a note with no booking.
// Status changes run one at a time behind a busy flag that disables every action and
// both header buttons; a refusal shows the server's message, and the bookings reload in
// every case. Writing a note does not touch the flag. It takes no space when there is no
// booking, no loose note and neither the right to schedule nor to request.
// Widget names: pump-section, pump-title, pump-bon-hire, pump-request, pump-load-failed,
// pump-none, pump-booking-<id>, pump-status-<id>, pump-details-<id>, pump-vehicle-<id>,
// pump-notes-<id>, pump-bon-<id>, pump-approve-<id>, pump-start-<id>, pump-done-<id>,
// pump-bon-new-<id>, pump-cancel-<id>, bon-loose-title, pump-bon-hire-<note id>; the pump
// sheet: pump-choose, pump-pick-<pump id>, pump-choose-later; the cancel dialog:
// pump-cancel-dialog, pump-cancel-reason, pump-cancel-confirm.
class PumpBookingsSection : public Gtk::Box {
 public:
  PumpBookingsSection(fw::ProviderContainer& container, std::string day, std::string zone);

  bool busy() const { return busy_; }

 private:
  enum class Act { start, done, approve, cancel };

  void build();
  void addBooking(const PumpBooking& booking, const RentalNote* bon, const std::vector<PumpOption>& pumps,
                  bool maySchedule, bool mayRun);
  std::string rangeKey() const { return day_ + ".." + day_; }

  static fw::Task<void> act(PumpBookingsSection* self, fw::LifetimeToken alive, Act what, std::string bookingId,
                            std::optional<std::string> value);
  static fw::Task<void> approve(PumpBookingsSection* self, fw::LifetimeToken alive, PumpBooking booking,
                                std::vector<PumpOption> pumps);
  static fw::Task<void> cancel(PumpBookingsSection* self, fw::LifetimeToken alive, std::string bookingId);
  static fw::Task<void> bill(PumpBookingsSection* self, fw::LifetimeToken alive, std::optional<PumpBooking> booking);
  static fw::Task<void> request(PumpBookingsSection* self, fw::LifetimeToken alive);
  static fw::Task<void> openNote(PumpBookingsSection* self, std::string noteId);

  fw::ProviderContainer& container_;
  std::string day_;
  std::string timezone_;
  std::string language_;
  std::vector<ApiVehicle> vehicles_;
  bool busy_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
