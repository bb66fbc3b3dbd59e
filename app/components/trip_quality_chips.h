#pragma once

#include <gtkmm/flowbox.h>

#include <string_view>

#include "data/production/production_data.h"

namespace app {

// A trip's quality marks: the held badge when quality holds the load, and its
// time-limit chip while the elapsed minutes are known and the trip is neither delivered
// nor cancelled; the badge first, in a wrapping row with 4 pixels above. Takes no space
// when neither shows. Widget name: trip-quality-chips.
class TripQualityChips : public Gtk::FlowBox {
 public:
  TripQualityChips(const BoardTrip& trip, std::string_view language);

  bool showsBadge() const { return badge_; }
  bool showsTimeLimit() const { return timeLimit_; }

 private:
  bool badge_ = false;
  bool timeLimit_ = false;
};

}  // namespace app
