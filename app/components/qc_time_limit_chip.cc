/*
 * Turns a time limit state into a chip whose text, name and colours are all settled in the
 * constructor; the state is not kept, so a changed one needs a new chip.
 */
#include "components/qc_time_limit_chip.h"

#include <ui/lucide.h>

#include "base/i18n/unit_pair.h"
#include "components/fixed_style.h"
#include "data/production/production_format.h"

namespace app {

namespace {
constexpr int kTintPercent = 14;
}  // namespace

std::string QcTimeLimitChip::textOf(const TimeLimitState& state, std::string_view language) {
  // An elapsed time of 0 is a value and prints as "0/90"; only an absent one prints the dash.
  const std::string elapsed = state.elapsedMinutes ? std::to_string(*state.elapsedMinutes) : "\u2014";
  return withUnit(elapsed + "/" + std::to_string(state.limitMinutes), "min", language);
}

QcTimeLimitChip::QcTimeLimitChip(const TimeLimitState& state, std::string_view language)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4),
      colour_(fw::ui::Color::rgb(timeLimitColor(state) & 0xFFFFFF)),
      icon_(fw::ui::lucide::timer),
      label_(textOf(state, language)) {
  set_name(state.exceeded ? "qc-time-exceeded" : "qc-time-ok");
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  const std::string ink = state.exceeded ? "#FFFFFF" : colour_.css();
  const std::string fill = state.exceeded ? colour_.css() : colour_.withAlpha(kTintPercent).css();
  // The border has the full colour in both cases: it outlines the tint and merges with the solid
  // fill.
  applyFixedStyle(*this, "* { background-color: " + fill + "; border: 1px solid " + colour_.css() +
                             "; border-radius: 999px; padding: 2px 8px; }");
  // The list needs one element type, hence the cast of the icon to its Label base.
  for (Gtk::Label* label : {static_cast<Gtk::Label*>(&icon_), &label_})
    applyFixedStyle(*label, "* { color: " + ink + "; font-size: 11px; font-weight: 700; }");
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(label_, Gtk::PACK_SHRINK);
  show_all_children();
}

}  // namespace app
