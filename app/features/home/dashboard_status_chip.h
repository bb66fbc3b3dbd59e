#pragma once

#include <gtkmm/label.h>

#include "data/home/fleet_dashboard.h"

namespace app {

// The pill at the end of a vehicle activity card, coloured by its state: moving teal
// (0x5EEAD4 on teal at 15 %), stopped green (0x16A34A on itself at 12 %), offline grey
// (0x6B7280 on itself at 12 %).
class DashboardStatusChip : public Gtk::Label {
 public:
  DashboardStatusChip(const Glib::ustring& label, DashboardChip kind);

  DashboardChip kind() const { return kind_; }

 private:
  DashboardChip kind_;
};

}  // namespace app
