/*
 * Shows a vehicle's stops and over-speed events as two titled lists of short rows, and a notice
 * box for data that was cut. Each widget holds a ref whose callback is its build(), run once at
 * the end of the constructor and again when a watched provider changes. The notice keeps its label
 * and only replaces the text. The card empties itself and packs new children for the state at
 * hand: data, loading or error. The file's helpers make the labels and rows, giving each a name
 * built from its row's name.
 */
#include "components/route_movement_card.h"

#include <glibmm/markup.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/trip_texts.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/route_providers.h"

namespace app {

namespace {

constexpr const char* kNoticeCss = "* { background-color: #FFF8E1; border: 1px solid #FFCA28; border-radius: 8px; }";
constexpr const char* kAmberCss = "* { color: #F59E0B; }";

Gtk::Label* labelOf(const std::string& name, const std::string& text, bool dim = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0);
  label->set_line_wrap(true);
  if (dim) label->get_style_context()->add_class("dim-label");
  return label;
}

// The text is escaped before it goes into the markup: a translation holding & or < would otherwise
// make it invalid.
Gtk::Label* boldOf(const std::string& name, const std::string& text) {
  auto* label = labelOf(name, text);
  label->set_markup("<b>" + Glib::Markup::escape_text(text) + "</b>");
  return label;
}

// A dense row: the icon, the time and, at its end, the value named <name>-<valueName>.
Gtk::Box* rowOf(const std::string& name, char32_t glyph, const std::string& time, const char* valueName,
                const std::string& value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_name(name);
  row->pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  row->pack_start(*labelOf(name + "-time", time), Gtk::PACK_EXPAND_WIDGET);
  row->pack_end(*labelOf(name + "-" + valueName, value), Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

RouteTruncatedNotice::RouteTruncatedNotice(fw::ProviderContainer& container, std::string messageKey)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      messageKey_(std::move(messageKey)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this, kNoticeCss);
  set_border_width(10);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::info);
  applyFixedStyle(*icon, kAmberCss);
  text_.set_name("route-truncated-text");
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  pack_start(*icon, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Built last, once the label is set up; build() touches only the text, so the icon and layout
  // are made once.
  ref_.rebuild();
}

void RouteTruncatedNotice::build() { text_.set_text(tr(messageKey_, ref_.watch(localeProvider))); }

RouteMovementCard::RouteMovementCard(fw::ProviderContainer& container, HistoryParams key)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      key_(std::move(key)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  ref_.rebuild();
}

// All three providers are watched before the state is looked at, so a change of time zone or
// language rebuilds the card in the loading and error states too.
void RouteMovementCard::build() {
  const auto movement = ref_.watch(vehicleMovementProvider(key_));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  // get_children() returns a list of its own, so removing from the box does not disturb the loop.
  // Without this step each rebuild would add its rows below the old ones.
  for (Gtk::Widget* child : get_children()) remove(*child);
  // The callbacks capture the locals above by reference, so they serve only for the length of this
  // call.
  movement.when(
      [&](const VehicleMovement& m) {
        // One notice stands for both lists, whichever was cut.
        if (m.stopsTruncated || m.eventsTruncated)
          pack_start(*Gtk::make_managed<RouteTruncatedNotice>(container_, "w9hAnalysisTruncated"), Gtk::PACK_SHRINK);
        // The title counts every stop received, not the rows shown: 12 stops give "(12)" above
        // five rows.
        pack_start(
            *boldOf("route-stops-title", tr("w9hStopsTitle", language) + " (" + std::to_string(m.stops.size()) + ")"),
            Gtk::PACK_SHRINK);
        // Rows are named by their index, route-stop-0 to route-stop-4 at most, so a name belongs
        // to a place in the list and not to a certain stop.
        for (std::size_t i = 0; i < m.stops.size() && i < kRows; ++i)
          pack_start(*rowOf("route-stop-" + std::to_string(i), fw::ui::lucide::mapPin,
                            orgTimeOrDash(m.stops[i].startedAt, zone, language), "duration",
                            stopDurationText(m.stops[i].durationSeconds, language)),
                     Gtk::PACK_SHRINK);
        if (m.stops.empty())
          pack_start(*labelOf("route-stops-none", tr("w9hStopsNone", language), true), Gtk::PACK_SHRINK);
        // The empty box is a child like the others, so the card's spacing of 6 stands on both
        // sides of it: 6 + 10 + 6 = 22 pixels between the lists.
        auto* gap = Gtk::make_managed<Gtk::Box>();
        gap->set_size_request(-1, 10);
        pack_start(*gap, Gtk::PACK_SHRINK);
        pack_start(*boldOf("route-events-title",
                           tr("w9hSpeedEventsTitle", language) + " (" + std::to_string(m.speedEvents.size()) + ")"),
                   Gtk::PACK_SHRINK);
        for (std::size_t i = 0; i < m.speedEvents.size() && i < kRows; ++i) {
          const SpeedEvent& e = m.speedEvents[i];
          // The value joins the speed and the excess over the limit, the latter in brackets: an
          // excess formatted as 15 ends the text with "(+15)".
          pack_start(*rowOf("route-event-" + std::to_string(i), fw::ui::lucide::gauge,
                            orgTimeOrDash(e.fixTime, zone, language), "speed",
                            formatSpeed(e.speedKmh, language) + " (+" + formatDecimal(e.overByKmh, 0, language) + ")"),
                     Gtk::PACK_SHRINK);
        }
        if (m.speedEvents.empty())
          pack_start(*labelOf("route-events-none", tr("w9hSpeedEventsNone", language), true), Gtk::PACK_SHRINK);
      },
      [&] {
        auto* bar = Gtk::make_managed<fw::ui::ProgressLine>();
        bar->set_name("route-movement-loading");
        pack_start(*bar, Gtk::PACK_SHRINK);
      },
      [&](const std::exception_ptr& error, const std::string&) {
        // loggedFailure_ is a member, so what it holds carries over from one build to the next.
        logShownFailure("the stops and over-speed events could not be loaded", error, loggedFailure_);
        pack_start(*labelOf("route-movement-error", failureText(ref_, error, "errLoad"), true), Gtk::PACK_SHRINK);
      });
  // New GTK widgets start hidden, so the children packed above need this at every build.
  show_all_children();
}

}  // namespace app
