#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <string>

#include "features/live_map/live_map_model.h"

namespace app {

// The colour of a truck's status: teal for live, grey otherwise.
std::uint32_t statusColor(TruckStatus status);
// "liveConnected", "staleTag" or "mapNoPosition".
std::string statusKey(TruckStatus status);

// A truck's status as a rounded chip tinted with its colour at 12 %, the text in that
// colour, 12 px bold; a live truck's chip starts with a pulsing orange dot of 10 px. A
// live truck whose tracker reports an overspeed says so in red, "mapOverspeed".
// Widget names: live-status-pill, live-status-text, and pulse-dot for the dot.
class StatusPill : public Gtk::Box {
 public:
  StatusPill(TruckStatus status, const std::string& language, bool overspeed = false);

  TruckStatus status() const { return status_; }

 private:
  TruckStatus status_;
  Gtk::Label text_;
};

}  // namespace app
