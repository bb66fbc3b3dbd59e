/*
 * Builds the small GTK pieces that the vehicle page's cards pack: a header row, a grey note and a
 * row of label and value. Every widget comes from Gtk::make_managed and is returned shown, so the
 * caller must put it into a container, which then owns it.
 */
#include "features/fleet/vehicle_page/vehicle_page_parts.h"

#include <ui/icon.h>

#include "components/fixed_style.h"

namespace app {

Gtk::Box& vehicleCardHeader(char32_t glyph, const Glib::ustring& title, Gtk::Widget* end) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(glyph);
  row->pack_start(*icon, Gtk::PACK_SHRINK);
  auto* text = Gtk::make_managed<Gtk::Label>(title);
  text->set_xalign(0.0f);
  text->set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(*text, "* { font-weight: 700; }");
  row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  // `end` may be null, for a header with the title alone. It must be a managed widget without a
  // parent, since packing it here hands it to the row.
  if (end) {
    end->set_valign(Gtk::ALIGN_CENTER);
    row->pack_end(*end, Gtk::PACK_SHRINK);
  }
  // This shows `end` and its children as well, so a caller that wants it hidden has to hide it
  // after this call.
  row->show_all();
  return *row;
}

Gtk::Label& vehicleNote(const std::string& name, const Glib::ustring& text) {
  auto* note = Gtk::make_managed<Gtk::Label>(text);
  note->set_name(name);
  note->set_xalign(0.0f);
  note->set_line_wrap(true);
  applyFixedStyle(*note, "* { color: " + kVehiclePageGrey.css() + "; }");
  note->show();
  return *note;
}

Gtk::Box& vehicleStatRow(const std::string& name, const Glib::ustring& label, const Glib::ustring& value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->set_name(name);
  auto* start = Gtk::make_managed<Gtk::Label>(label);
  start->set_xalign(0.0f);
  start->set_valign(Gtk::ALIGN_START);
  start->set_line_wrap(true);
  applyFixedStyle(*start, "* { color: " + kVehiclePageGrey.css() + "; }");
  auto* end = Gtk::make_managed<Gtk::Label>(value);
  end->set_name(name + "-value");
  end->set_xalign(1.0f);
  end->set_valign(Gtk::ALIGN_START);
  end->set_line_wrap(true);
  end->set_justify(Gtk::JUSTIFY_RIGHT);
  applyFixedStyle(*end, "* { font-weight: 600; }");
  // The label takes the free width while the value keeps its own, which holds the values of
  // stacked rows against the same edge.
  row->pack_start(*start, Gtk::PACK_EXPAND_WIDGET);
  row->pack_end(*end, Gtk::PACK_SHRINK);
  row->show_all();
  return *row;
}

}  // namespace app
