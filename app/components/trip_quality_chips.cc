/*
 * Fills a wrapping row with up to two quality marks, decided once at construction from the trip
 * given; a changed trip needs a new widget.
 */
#include "components/trip_quality_chips.h"

#include "components/qc_held_badge.h"
#include "components/qc_time_limit_chip.h"

namespace app {

TripQualityChips::TripQualityChips(const BoardTrip& trip, std::string_view language) {
  set_name("trip-quality-chips");
  set_selection_mode(Gtk::SELECTION_NONE);
  set_column_spacing(6);
  set_row_spacing(4);
  set_margin_top(4);
  // Stops a parent's `show_all()` from revealing an empty row. It also keeps that call from
  // reaching the children, so they are shown one by one below.
  set_no_show_all(true);
  badge_ = trip.held;
  timeLimit_ =
      trip.timeLimit && trip.timeLimit->elapsedMinutes && trip.status != "delivered" && trip.status != "cancelled";
  if (badge_) add(*Gtk::make_managed<QcHeldBadge>(language));
  if (timeLimit_) add(*Gtk::make_managed<QcTimeLimitChip>(*trip.timeLimit, language));
  for (Gtk::Widget* child : get_children()) child->show_all();
  set_visible(badge_ || timeLimit_);
}

}  // namespace app
