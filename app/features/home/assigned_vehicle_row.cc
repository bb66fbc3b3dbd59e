/*
 * Builds a button holding a truck tile, a label and, when it has a tap action, a chevron. The
 * action is stored before the constructor body runs, because reacts() reads it to settle the focus
 * and the chevron.
 */
#include "features/home/assigned_vehicle_row.h"

#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr int kTile = 40;
}  // namespace

AssignedVehicleRow::AssignedVehicleRow(const std::string& label, std::function<void()> tap)
    : tile_(fw::ui::lucide::truck), tap_(std::move(tap)) {
  set_name("driver-profile-vehicle");
  set_relief(Gtk::RELIEF_NONE);
  // Without an action the row stays out of the keyboard focus order. The parameter has been moved
  // from by now, so the test goes through tap_.
  set_can_focus(reacts());
  tile_.set_size_request(kTile, kTile);
  applyFixedStyle(tile_, "* { color: " + KavriColors::white.css() +
                             "; background-color: " + KavriColors::accentOrange.css() + "; border-radius: 10px; }");
  label_.set_name("driver-profile-vehicle-label");
  label_.set_text(label.empty() ? "—" : label);
  label_.set_halign(Gtk::ALIGN_START);
  label_.set_hexpand(true);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);
  label_.get_style_context()->add_class("title-small");
  // The row sits on a white card on every theme.
  applyFixedStyle(label_, "* { color: #0F172A; }");
  row_.pack_start(tile_, Gtk::PACK_SHRINK);
  row_.pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  if (reacts()) {
    // The chevron points towards the end in both writing directions.
    chevron_.emplace(get_default_direction() == Gtk::TEXT_DIR_RTL ? fw::ui::lucide::chevronLeft
                                                                  : fw::ui::lucide::chevronRight);
    chevron_->set_name("driver-profile-vehicle-chevron");
    applyFixedStyle(*chevron_, "* { color: #64748B; }");
    row_.pack_end(*chevron_, Gtk::PACK_SHRINK);
  }
  add(row_);
  show_all_children();
}

void AssignedVehicleRow::on_clicked() {
  // Calling an empty std::function throws, and a row without an action can still be clicked.
  if (tap_) tap_();
}

}  // namespace app
