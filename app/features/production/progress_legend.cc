/*
 * Turns one order's progress into a row of coloured dots with texts, all in the constructor. A
 * fixed table pairs each amount with its names and colour, and its order decides both the order on
 * screen and that of entries_. Nothing updates the legend later, so changed progress needs a new
 * one.
 */
#include "features/production/progress_legend.h"

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/production/production_format.h"
#include "features/production/order_progress_bar.h"

namespace app {

namespace {

constexpr fw::ui::Color kLeftColour = fw::ui::Color::rgb(0x9CA3AF);

// name becomes the widget name, key is looked up as the translation.
struct Entry {
  const char* name;
  const char* key;
  double value;
  fw::ui::Color colour;
};

}  // namespace

ProgressLegend::ProgressLegend(const OrderProgress& progress, std::string_view language) {
  set_name("progress-legend");
  set_selection_mode(Gtk::SELECTION_NONE);
  set_column_spacing(10);
  set_row_spacing(2);
  set_homogeneous(false);
  set_max_children_per_line(5);
  const Entry all[] = {
      {"legend-delivered", "prodBarDelivered", progress.delivered, kProgressDelivered},
      {"legend-on-road", "prodBarOnRoad", progress.onRoad, kProgressOnRoad},
      {"legend-at-plant", "prodBarAtPlant", progress.atPlant, kProgressAtPlant},
      {"legend-planned", "prodBarPlanned", progress.planned, kProgressPlanned},
      {"legend-left", "prodBarLeft", progress.left(), kLeftColour},
  };
  for (const Entry& entry : all) {
    // Also drops a negative amount, should left() give one.
    if (entry.value <= 0) continue;
    const std::string text = tr(entry.key, language) + " " + formatDecimal(entry.value, 1, language);
    entries_.push_back(text);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    row->set_name(entry.name);
    auto* dot = Gtk::make_managed<Gtk::DrawingArea>();
    dot->set_size_request(8, 8);
    dot->set_valign(Gtk::ALIGN_CENTER);
    // Copied because the draw handler runs long after the table and entry are gone.
    const fw::ui::Color colour = entry.colour;
    dot->signal_draw().connect([colour](const Cairo::RefPtr<Cairo::Context>& cr) {
      // Centre 4,4 with radius 4 exactly fills the 8 by 8 area.
      cr->arc(4, 4, 4, 0, 2 * M_PI);
      // Cairo wants channels from 0 to 1, so 156 becomes about 0.61.
      cr->set_source_rgb(colour.red() / 255.0, colour.green() / 255.0, colour.blue() / 255.0);
      cr->fill();
      return true;
    });
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    applyFixedStyle(*label, "* { font-size: 11px; }");
    row->pack_start(*dot, Gtk::PACK_SHRINK);
    row->pack_start(*label, Gtk::PACK_SHRINK);
    add(*row);
  }
  show_all_children();
}

}  // namespace app
