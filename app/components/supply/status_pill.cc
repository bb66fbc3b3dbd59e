/*
 * Styles a label once from a status, deriving the text, the border and the background from a
 * single colour; nothing updates it later, so another status needs another pill.
 */
#include "components/supply/status_pill.h"

#include <ui/color.h>

#include "components/fixed_style.h"
#include "data/supply/supply_labels.h"

namespace app::supply {

StatusPill::StatusPill(std::string_view language, std::string_view prefix, const std::string& status)
    : color_(statusPillColor(status)) {
  set_name("status-pill-" + status);
  set_text(statusLabel(language, prefix, status));
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  const fw::ui::Color color = fw::ui::Color::rgb(color_);
  // The radius far exceeds half the pill's height, which makes both ends fully round.
  applyFixedStyle(*this, "label { color: " + color.css() + "; background-color: " + color.withAlpha(14).css() +
                             "; border: 1px solid " + color.withAlpha(50).css() +
                             "; border-radius: 999px; padding: 2px 10px; font-weight: bold; font-size: 12px; }");
}

}  // namespace app::supply
