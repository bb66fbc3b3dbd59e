#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/steady_label.h>

#include <string>

#include "features/live_map/live_map_model.h"

namespace app {

// A named label of the live map, aligned to the start and wrapping.
Gtk::Label* liveMapLabel(const std::string& name, const Glib::ustring& text);

// A countdown text of that name with room for each of the cycle's texts: its tick draws
// it again and moves nothing around it.
fw::ui::SteadyLabel* countdownLabel(const std::string& name, const std::string& language);

// The two chips of the located trucks, those that are live then the stale ones, packed
// into `box`. Widget names: live-map-fresh, live-map-stale.
void packCountChips(Gtk::Box& box, const std::string& language, const LiveMapView& view);

// The source legend: a light box with a dark blue dot and "trackTruckSource", and, when
// the phones are shown, an orange dot and "trackPhoneSource". Widget names:
// live-map-legend, legend-truck, legend-phone.
Gtk::Widget* sourceLegend(const std::string& language, bool phones);

}  // namespace app
