#include "components/fleet_tab_action.h"

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr int kTintPercent = 22;
}  // namespace

FleetTabAction::FleetTabAction(const Glib::ustring& label, char32_t icon, std::function<void()> onPressed)
    : fw::ui::ActionButton(label, Kind::filled, icon), onPressed_(std::move(onPressed)) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_START);
  // Tonal: the accent on a tint of itself rather than white on the accent.
  const fw::ui::Color accent = KavriColors::accentOrange;
  applyFixedStyle(*this, "* { color: " + accent.css() + "; background-image: none; background-color: " +
                             accent.withAlpha(kTintPercent).css() + "; border-color: transparent; }");
}

void FleetTabAction::on_clicked() {
  if (onPressed_) onPressed_();
}

}  // namespace app
