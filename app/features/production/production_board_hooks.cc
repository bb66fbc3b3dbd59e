#include "features/production/production_board_hooks.h"

#include <gtkmm/widget.h>
#include <state/provider_container.h>

#include "data/rentals/pump_bookings.h"
#include "data/rentals/rental_notes.h"
#include "features/rentals/pump_bookings_section.h"

namespace app {

const fw::Provider<BoardClock> boardClockProvider([](fw::Ref&) {
  return BoardClock([] { return Glib::DateTime::create_now_local(); });
});

const fw::Provider<OneShotTimers> boardTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

const fw::Provider<BoardPumpSection> boardPumpSectionProvider([](fw::Ref&) {
  BoardPumpSection section;
  section.build = [](fw::ProviderContainer& container, const std::string& day,
                     const std::string& zone) -> Gtk::Widget* {
    return Gtk::make_managed<PumpBookingsSection>(container, day, zone);
  };
  // The section reads the day's bookings and the day's rental notes.
  section.reload = [](fw::ProviderContainer& container, const std::string& day) {
    container.invalidate(pumpBookingsProvider(day));
    container.invalidate(rentalNotesProvider(day + ".." + day));
  };
  return section;
});

}  // namespace app
