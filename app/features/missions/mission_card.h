#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "components/tappable_card.h"
#include "data/missions/mission.h"

namespace app {

// One mission in the list: its number (or "Detail"), the pending badge while it holds
// unsent changes, the status chip; the type and the vehicle; the driver and the window;
// the route on one line. The whole card opens the mission.
// Widget names: mission-card-<id>, mission-card-title, mission-card-line-<1..3>.
class MissionCard : public TappableCard {
 public:
  // The container must outlive the card.
  MissionCard(fw::ProviderContainer& container, Mission mission, std::function<void()> onOpen);

 private:
  void fill(Gtk::Box& column, const std::string& language) override;

  Mission mission_;
};

}  // namespace app
