#pragma once

#include <gtkmm/button.h>
#include <state/widget_ref.h>

#include <functional>

#include "data/missions/mission.h"

namespace app {

// One mission in the list: its number (or "Detail"), the pending badge while it holds
// unsent changes, the status chip; the type and the vehicle; the driver and the window;
// the route on one line. The whole card opens the mission.
// Widget names: mission-card-<id>, mission-card-title, mission-card-line-<1..3>.
class MissionCard : public Gtk::Button {
 public:
  // The container must outlive the card.
  MissionCard(fw::ProviderContainer& container, Mission mission, std::function<void()> onOpen);

 private:
  void build();

  fw::ProviderContainer& container_;
  Mission mission_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::WidgetRef ref_;
};

}  // namespace app
