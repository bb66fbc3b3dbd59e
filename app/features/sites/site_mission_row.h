#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "data/missions/mission.h"

namespace app {

// One mission of a pour site: its number (or "Site details") with the status pill at the
// end of the line, then the type and the vehicle (plate, else name, else "No vehicle
// assigned"). Without a tap action the row does nothing when pressed.
// Widget names: site-mission-<id>, site-mission-number, site-mission-status,
// site-mission-line.
class SiteMissionRow : public Gtk::Button {
 public:
  SiteMissionRow(const Mission& mission, const std::string& language, std::function<void()> onTap);

  bool tappable() const { return static_cast<bool>(onTap_); }

 private:
  std::function<void()> onTap_;
};

// The second line of a mission row: "<type> • <vehicle>".
std::string siteMissionLine(const Mission& mission, const std::string& language);

}  // namespace app
