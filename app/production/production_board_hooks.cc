#include "production/production_board_hooks.h"

namespace app {

const fw::Provider<BoardClock> boardClockProvider([](fw::Ref&) {
  return BoardClock([] { return Glib::DateTime::create_now_local(); });
});

const fw::Provider<OneShotTimers> boardTimersProvider([](fw::Ref&) { return mainLoopTimers(); });

const fw::Provider<BoardPumpSection> boardPumpSectionProvider([](fw::Ref&) { return BoardPumpSection{}; });

}  // namespace app
