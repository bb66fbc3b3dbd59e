/*
 * Builds a pill-shaped count label; its text is composed before the label base is constructed,
 * which works because textFor is static and needs no object.
 */
#include "components/btp_chip.h"

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr fw::ui::Color kText = fw::ui::Color::rgb(0xA85F11);
}

BtpChip::BtpChip(const Glib::ustring& label, std::optional<int> count) : Gtk::Label(textFor(label, count)) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_START);
  applyFixedStyle(*this, "* { color: " + kText.css() + "; background-color: " +
                             KavriColors::accentOrange.withAlpha(12).css() + "; border: 1px solid " +
                             KavriColors::accentOrange.withAlpha(45).css() +
                             "; border-radius: 20px; padding: 4px 10px; font-size: 12pt; font-weight: 700; }");
}

Glib::ustring BtpChip::textFor(const Glib::ustring& label, std::optional<int> count) {
  // Tests whether a count is present, not its value: "Late" with 0 gives "Late  0", and without a
  // count just "Late".
  return count ? label + "  " + std::to_string(*count) : label;
}

}  // namespace app
