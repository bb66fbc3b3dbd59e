#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/color.h>

#include <string>

// The small pieces that the vehicle page's cards share.
namespace app {

inline constexpr fw::ui::Color kVehiclePageGrey = fw::ui::Color::rgb(0x6B7280);

// A card's heading: its glyph, the title (bold, taking the free width) and, when given,
// a managed widget at the end.
Gtk::Box& vehicleCardHeader(char32_t glyph, const Glib::ustring& title, Gtk::Widget* end = nullptr);

// A line of grey text that wraps, aligned to the start.
Gtk::Label& vehicleNote(const std::string& name, const Glib::ustring& text);

// A labelled value of the information card: the label grey at the start, the value
// semi-bold at the end, 12 apart, their tops aligned. Names: <name>, <name>-value.
Gtk::Box& vehicleStatRow(const std::string& name, const Glib::ustring& label, const Glib::ustring& value);

}  // namespace app
