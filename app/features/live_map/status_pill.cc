/*
 * Maps a truck status to a colour and a text key, and builds the chip from the two. The free
 * functions look at the status alone; the constructor adds the overspeed case, which replaces
 * colour and text together. Everything is set once at construction, so a changed status or
 * language needs a new pill.
 */
#include "features/live_map/status_pill.h"

#include <ui/color.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/pulse_dot.h"

namespace app {

namespace {

constexpr std::uint32_t kTeal = 0x0F766E;
constexpr std::uint32_t kGrey = 0x6B7280;
constexpr std::uint32_t kPulseOrange = 0xF79527;
constexpr std::uint32_t kAlarmRed = 0xDC3545;
constexpr double kDotSize = 10;

}  // namespace

std::uint32_t statusColor(TruckStatus status) { return status == TruckStatus::live ? kTeal : kGrey; }

std::string statusKey(TruckStatus status) {
  switch (status) {
    case TruckStatus::live:
      return "liveConnected";
    case TruckStatus::stale:
      return "staleTag";
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case TruckStatus::noPosition:
      break;
  }
  return "mapNoPosition";
}

StatusPill::StatusPill(TruckStatus status, const std::string& language, bool overspeed)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), status_(status) {
  // Overspeed counts only for a live truck: stale with overspeed true still gives a grey chip with
  // the "staleTag" text.
  const bool alarm = overspeed && status == TruckStatus::live;
  text_.set_text(alarm ? tr("liveConnected", language) + " \u00B7 " + tr("mapOverspeed", language)
                       : tr(statusKey(status), language));
  set_name("live-status-pill");
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  const auto colour = fw::ui::Color::rgb(alarm ? kAlarmRed : statusColor(status));
  applyFixedStyle(
      *this, "box { background-color: " + colour.withAlpha(12).css() + "; border-radius: 999px; padding: 4px 10px; }");
  if (status == TruckStatus::live) {
    auto* dot = Gtk::make_managed<PulseDot>(kDotSize, fw::ui::Color::rgb(kPulseOrange));
    dot->set_valign(Gtk::ALIGN_CENTER);
    pack_start(*dot, Gtk::PACK_SHRINK);
  }
  text_.set_name("live-status-text");
  applyFixedStyle(text_, "label { color: " + colour.css() + "; font-size: 12px; font-weight: bold; }");
  pack_start(text_, Gtk::PACK_SHRINK);
}

}  // namespace app
