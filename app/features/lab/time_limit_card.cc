/*
 * Builds the card of one load under a time limit, together with two text helpers for naming a load
 * and joining optional items. The constructor derives everything from the row once, and one colour
 * from the limit's state serves both the bar and the line below it. There is no update path: a
 * changed row needs a new card.
 */
#include "features/lab/time_limit_card.h"

#include <text/filled_text.h>
#include <ui/card.h>
#include <ui/color.h>

#include <algorithm>

#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "components/fixed_style.h"
#include "components/qc_time_limit_chip.h"
#include "data/lab/qc_text.h"

namespace app {

std::string loadTitle(const std::optional<std::string>& deliveryNoteNumber,
                      const std::optional<std::int64_t>& tripNumber, std::string_view language) {
  // An empty note number counts as missing, so the title falls through to the trip number and then
  // to a dash.
  if (deliveryNoteNumber && !deliveryNoteNumber->empty()) return *deliveryNoteNumber;
  return fw::filled(tr("qcLoadN", language), "{n}",
                    tripNumber ? isolatedIn(language, std::to_string(*tripNumber)) : std::string("—"));
}

std::string dotJoined(const std::vector<std::optional<std::string>>& items) {
  std::string text;
  // The separator goes in front of an item only when text is already there, so "A", nothing, ""
  // and "B" give "A · B".
  for (const std::optional<std::string>& item : items)
    if (item && !item->empty()) text += (text.empty() ? "" : " · ") + *item;
  return text;
}

TimeLimitCard::TimeLimitCard(const TimeLimitRow& row, const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6) {
  const TimeLimitState& state = row.timeLimit;
  // The mask keeps the low 24 bits, so a value such as 0xFFDC2626 becomes 0xDC2626.
  const fw::ui::Color colour = fw::ui::Color::rgb(timeLimitColor(state) & 0xFFFFFF);
  set_name("qc-limit-" + row.tripId);
  applyFixedStyle(*this, std::string("* { border-radius: 12px; padding: 12px; background-color: ") +
                             (state.exceeded ? kLabWarningTint : "rgba(255,255,255,0.05)") + "; }");
  title_.set_name("qc-limit-title");
  title_.set_text(loadTitle(row.deliveryNoteNumber, row.tripNumber, language));
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-weight: 800; }");
  head_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  head_.pack_end(*Gtk::make_managed<QcTimeLimitChip>(state, language), Gtk::PACK_SHRINK);
  details_.set_name("qc-limit-details");
  // An empty status becomes an absent item, which avoids looking up the bare key "clientTrip_".
  const std::optional<std::string> status =
      row.status.empty() ? std::nullopt : std::optional<std::string>(tr("clientTrip_" + row.status, language));
  details_.set_text(dotJoined({row.vehicleName, row.vehiclePlate, row.mixCode, status}));
  details_.set_xalign(0.0f);
  details_.set_line_wrap(true);
  bar_.set_name("qc-limit-bar");
  // Past the limit the ratio exceeds one: 100 minutes of 90 would give about 1.11, and the bar
  // stays full at 1.0.
  bar_.setFraction(std::clamp(state.ratio(), 0.0, 1.0));
  bar_.set_size_request(-1, 6);
  applyFixedStyle(bar_, "progress { background-color: " + colour.css() + "; min-height: 6px; }");
  line_.set_name("qc-limit-line");
  if (state.exceeded) {
    const std::int64_t over = state.elapsedMinutes.value_or(0) - state.limitMinutes;
    line_.set_text(qcFill("qcExceededBy", language, {{"n", std::to_string(over)}}));
  } else {
    // An unknown remainder shows a dash, since a zero would read as time used up.
    const std::string remaining = state.remainingMinutes ? std::to_string(*state.remainingMinutes) : "—";
    line_.set_text(qcFill("qcRemaining", language, {{"n", remaining}}));
  }
  line_.set_xalign(0.0f);
  applyFixedStyle(line_, "* { color: " + colour.css() + "; font-size: 12px; font-weight: 700; }");
  pack_start(head_, Gtk::PACK_SHRINK);
  pack_start(details_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(line_, Gtk::PACK_SHRINK);
  show_all_children();
  // Must follow show_all_children, which would make the empty label visible again and leave a gap
  // in the card.
  if (details_.get_text().empty()) details_.hide();
}

}  // namespace app
