#include "features/production/production_board_hooks.h"

#include <gtkmm/widget.h>
#include <state/provider_container.h>

#include "base/time/org_time.h"
#include "data/orgs/org_providers.h"
#include "data/rentals/pump_bookings.h"
#include "data/rentals/rental_notes.h"
#include "features/rentals/pump_bookings_section.h"

namespace app {

// The present instant on the organisation's wall clock, so that the board's today, its
// days and its hours are the organisation's whatever the desktop's zone.
const fw::Provider<BoardClock> boardClockProvider([](fw::Ref& ref) {
  return BoardClock(
      [zone = ref.watch(orgTimezoneProvider)] { return toOrgLocal(Glib::DateTime::create_now_utc(), zone); });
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
