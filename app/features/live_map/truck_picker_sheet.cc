/*
 * Fills a scrolling column once, in the constructor, with a handle, a title and a button per
 * truck. The sheet keeps neither the entries nor the choice: a clicked button looks up the modal
 * around it and closes that with the truck's id, so the answer travels as the modal's result.
 */
#include "features/live_map/truck_picker_sheet.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/modal_layer.h>
#include <ui/style_class.h>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/vehicle_type_glyph.h"
#include "base/i18n/tr.h"
#include "features/live_map/status_pill.h"

namespace app {

namespace {

constexpr char kHandleCss[] =
    "box { background-color: rgba(107,114,128,0.45); border-radius: 2px; min-width: 40px; min-height: 4px; }";
constexpr char kTitleCss[] = "label { font-size: 17px; font-weight: bold; }";

}  // namespace

TruckPickerSheet::TruckPickerSheet(const std::vector<LocatedTruck>& entries, const std::string& language,
                                   int windowHeight) {
  set_name("truck-picker");
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Without this the scroller would ask for its minimum height only, not for that of its rows.
  set_propagate_natural_height(true);
  // The cap beyond which the rows scroll, with the fraction cut off: a window of 801 px gives
  // 480.6, so 480.
  set_max_content_height(static_cast<int>(windowHeight * kHeightShare));
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_bottom(16);
  add(column_);

  auto* handle = Gtk::make_managed<Gtk::Box>();
  applyFixedStyle(*handle, kHandleCss);
  handle->get_style_context()->add_class(fw::ui::style::sheetHandle);
  handle->set_halign(Gtk::ALIGN_CENTER);
  handle->set_margin_top(8);
  column_.pack_start(*handle, Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>(tr("mapTrucksHere", language));
  title->set_name("truck-picker-title");
  title->set_xalign(0);
  applyFixedStyle(*title, kTitleCss);
  column_.pack_start(*title, Gtk::PACK_SHRINK);

  for (const LocatedTruck& entry : entries) {
    // Entries are located trucks, so the stale flag alone decides and noPosition does not arise
    // here.
    const TruckStatus status = entry.location.stale ? TruckStatus::stale : TruckStatus::live;
    auto* row = Gtk::make_managed<Gtk::Button>();
    row->set_name("picker-row-" + entry.vehicle.id);
    row->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* icon = Gtk::make_managed<fw::ui::Icon>(vehicleTypeGlyph(vehicleType(entry.vehicle)));
    applyFixedStyle(
        *icon, std::string("* { font-size: 30px; color: ") + (entry.location.stale ? "#6B7280" : "#0B1730") + "; }");
    content->pack_start(*icon, Gtk::PACK_SHRINK);
    auto* name = Gtk::make_managed<Gtk::Label>(entry.vehicle.displayName());
    name->set_xalign(0);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    applyFixedStyle(*name, "label { font-weight: bold; }");
    content->pack_start(*name, Gtk::PACK_EXPAND_WIDGET);
    // No overspeed is passed, so a live truck's pill keeps its plain teal form here.
    content->pack_end(*Gtk::make_managed<StatusPill>(status, language), Gtk::PACK_SHRINK);
    row->add(*content);
    // The id is copied because `entries` is only borrowed for the constructor. The modal is looked
    // up at the click, as the sheet has no parent yet while it is being built; outside a modal the
    // click does nothing.
    row->signal_clicked().connect([row, id = entry.vehicle.id] {
      if (auto* sheet = enclosingModal(*row)) sheet->close(id);
    });
    column_.pack_start(*row, Gtk::PACK_SHRINK);
  }
}

}  // namespace app
