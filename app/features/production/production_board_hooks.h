#pragma once

#include <glibmm/datetime.h>
#include <state/provider.h>

#include <functional>
#include <string>

#include "data/sync/one_shot_timers.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

// What the production board takes from outside, each through one provider so that tests
// give their own: its clock and timers, and the pump bookings section of the day.
namespace app {

// The current local date and time, which the board starts on.
using BoardClock = std::function<Glib::DateTime()>;
extern const fw::Provider<BoardClock> boardClockProvider;

// The timers of the board's 30 s reload; the main loop's unless a test gives its own.
extern const fw::Provider<OneShotTimers> boardTimersProvider;

// The day's pump bookings on the board: `build` makes the section (a managed widget) for
// the day "yyyy-MM-dd" and the day's time zone, `reload` makes it load the day again.
// Either may be empty, and then the board shows no section or reloads nothing; by default
// they are the pump bookings' own section.
struct BoardPumpSection {
  std::function<Gtk::Widget*(fw::ProviderContainer& container, const std::string& day, const std::string& zone)> build;
  std::function<void(fw::ProviderContainer& container, const std::string& day)> reload;
};
extern const fw::Provider<BoardPumpSection> boardPumpSectionProvider;

}  // namespace app
