/*
 * Shows one driver's report as a scrolling list under a bar with a back step. The constructor lays
 * out the bar and an empty body, then asks ref_ to rebuild, which runs build(). build() watches
 * the zone, the language and the driver's report, and puts a loading widget, an error or the list
 * of detailList() into body_. detailList() writes the sections in a fixed order and leaves each
 * rotation to rotationTile(). shownKey_ remembers what the body shows, so that an unchanged
 * loading or error state is left in place.
 */
#include "features/reports/driver_detail_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/card.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/open_in_google_maps_button.h"
#include "components/role_aware_error.h"
#include "components/theme/ops_dark.h"
#include "data/orgs/org_providers.h"
#include "features/reports/rendement_cards.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

namespace rd = rendement;

// The css holds bare declarations, put inside a "label { }" rule here; an empty one leaves the
// theme's look. The label is managed, so the caller must pack it into a container, which then owns
// it.
Gtk::Label& text(const std::string& name, const std::string& value, const std::string& css = {}) {
  auto& label = *Gtk::make_managed<Gtk::Label>(value);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(label, "label { " + css + " }");
  return label;
}

std::string grey() { return "color: " + rd::Tone::grey.css() + "; font-size: 12px;"; }

Gtk::Label& title(const std::string& name, const std::string& value) {
  auto& label = text(name, value, "color: #FFFFFF; font-weight: bold; font-size: 16px;");
  label.set_margin_top(6);
  return label;
}

Gtk::Box& box(const std::string& name) {
  auto& made = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 4);
  made.set_name(name);
  return made;
}

std::string counted(const std::string& key, std::size_t count, const std::string& language) {
  return tr(key, language) + " (" + std::to_string(count) + ")";
}

}  // namespace

// ref_ comes last among the members because its callback runs build(), which uses body_, shownKey_
// and params_. Being declared last it is also destroyed first, while those still exist. The name
// goes to the bar and is not kept.
DriverDetailScreen::DriverDetailScreen(fw::ProviderContainer& container, fw::Router& router,
                                       RendementDriverParams params, std::string name)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      params_(std::move(params)),
      bar_("rdm-detail-bar", name, tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("driver-detail-screen");
  opsDark(*this);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  body_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

// None and zero differ: a missing time gives the dash, while 0.0 is written as a number, without
// decimals.
std::string DriverDetailScreen::minutes(const std::optional<double>& value, const std::string& language) {
  if (!value) return "—";
  return formatQuantity(*value, "min", language, 0);
}

// The id is encoded because it stands inside a query: an id such as a&b would otherwise end the
// driver value at a and begin another parameter.
std::string DriverDetailScreen::infractionsRoute(const std::string& driverId) {
  return "/more/infractions?driver=" + fw::encodeQueryComponent(driverId);
}

// All three providers are watched before the early return, so that a pass that changes nothing on
// screen still listens to them.
void DriverDetailScreen::build() {
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const std::string language = ref_.watch(localeProvider);
  const auto detail = ref_.watch(rendementDriverProvider(params_));
  // A value is tested first, so a report at hand wins over an error that comes with it. The
  // display below must keep the same order, or shownKey_ would name another state than the one
  // shown.
  const std::string state = detail.hasValue() ? "data" : detail.hasError() ? "error" : "loading";
  const std::string key = state + "\n" + zone + "\n" + language;
  // Loading and error widgets stay while state, zone and language are unchanged. Data is rebuilt
  // on every pass, since the key holds nothing of the report's content and could not tell a new
  // report from the old. The first pass gets through because shownKey_ starts empty and a key has
  // at least its state.
  if (key == shownKey_ && state != "data") return;
  shownKey_ = key;
  if (detail.hasValue())
    body_.display(detailList(detail.requireValue(), zone, language));
  else if (detail.hasError())
    body_.display(*Gtk::make_managed<RoleAwareError>(
        container_, detail.exception(), [this] { container_.invalidate(rendementDriverProvider(params_)); },
        LoadedSubject::record));
  else
    body_.display(*Gtk::make_managed<LiveLoading>(container_));
  body_.show_all();
}

// Builds the whole list anew and returns it inside its scroller. Entries are named by their index,
// so rdm-overspeed-0 belongs to a position and not to a certain event.
Gtk::Widget& DriverDetailScreen::detailList(const RendementDetail& d, const std::string& zone,
                                            const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(16);

  if (!d.overspeed.empty()) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& heading = title("rdm-section-speeding", counted("rdmSpeeding", d.overspeed.size(), language));
    heading.set_hexpand(true);
    row.pack_start(heading, Gtk::PACK_EXPAND_WIDGET);
    auto& all = *Gtk::make_managed<Gtk::Button>(tr("spdSeeAll", language));
    all.set_name("rdm-driver-infractions");
    all.set_relief(Gtk::RELIEF_NONE);
    all.signal_clicked().connect([this] { router_.push(infractionsRoute(params_.driverId)); });
    row.pack_end(all, Gtk::PACK_SHRINK);
    column.pack_start(row, Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < d.overspeed.size(); ++i) {
      const RendementOverspeed& o = d.overspeed[i];
      const std::string name = "rdm-overspeed-" + std::to_string(i);
      auto& item = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
      item.set_name(name);
      applyFixedStyle(item, "box { background-color: rgba(255,255,255,0.05); border-radius: 10px; padding: 10px; }");
      auto& lines = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      lines.set_hexpand(true);
      lines.pack_start(text(name + "-speed",
                            formatSpeed(o.maxSpeedKmh, language) + " · " + formatQuantity(o.durationSec, "s", language),
                            "color: " + rd::Tone::red.css() + "; font-weight: bold;"),
                       Gtk::PACK_SHRINK);
      lines.pack_start(
          text(name + "-when", formatOrg(o.at, zone, language) + " · " + o.vehicleName.value_or(""), grey()),
          Gtk::PACK_SHRINK);
      item.pack_start(lines, Gtk::PACK_EXPAND_WIDGET);
      auto& map = *Gtk::make_managed<OpenInGoogleMapsButton>(container_, o.latitude, o.longitude, true);
      map.set_name(name + "-map");
      item.pack_end(map, Gtk::PACK_SHRINK);
      column.pack_start(item, Gtk::PACK_SHRINK);
    }
  }

  // Harsh driving counts as measured from a coverage of one half: 0.5 shows the events, while 0.49
  // or no coverage shows the grey line, even if events are there. Without a driver entry there is
  // no coverage to test, and the events are shown if there are any. Measured without events, the
  // section is left out.
  if (d.driver && d.driver->harshCoverage.value_or(0) < 0.5) {
    column.pack_start(text("rdm-harsh-unmeasured", tr("rdmHarshNotMeasured", language), grey()), Gtk::PACK_SHRINK);
  } else if (!d.harsh.empty()) {
    column.pack_start(title("rdm-section-harsh", counted("rdmHarsh", d.harsh.size(), language)), Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < d.harsh.size(); ++i)
      column.pack_start(
          rd::note("rdm-harsh-" + std::to_string(i),
                   tr("rdmHarsh_" + d.harsh[i].type, language) + " · " + formatOrg(d.harsh[i].at, zone, language),
                   rd::Tone::amber),
          Gtk::PACK_SHRINK);
  }

  // Unlike the other sections, this title is written for an empty list too, with (0) as its count.
  column.pack_start(title("rdm-rotations-title", counted("rdmRotations", d.rotations.size(), language)),
                    Gtk::PACK_SHRINK);
  for (std::size_t i = 0; i < d.rotations.size(); ++i)
    column.pack_start(rotationTile("rdm-rotation-" + std::to_string(i), d.rotations[i], zone, language),
                      Gtk::PACK_SHRINK);

  if (!d.notCounted.empty()) {
    auto& heading = title("rdm-section-notcounted", counted("rdmNotCounted", d.notCounted.size(), language));
    heading.set_margin_top(14);
    column.pack_start(heading, Gtk::PACK_SHRINK);
    for (std::size_t i = 0; i < d.notCounted.size(); ++i) {
      const NotCountedTrip& trip = d.notCounted[i];
      auto& item = box("rdm-notcounted-" + std::to_string(i));
      // Day and site appear as they are in the report; the reason is a code that completes a
      // translation key, so a new reason needs its own text.
      item.pack_start(text("rdm-notcounted-" + std::to_string(i) + "-text",
                           trip.day + " · " + trip.site + " — " + tr("rdmReason_" + trip.reason, language), grey()),
                      Gtk::PACK_SHRINK);
      column.pack_start(item, Gtk::PACK_SHRINK);
    }
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name("rdm-detail-list");
  // No sideways scrolling: the column is held to the width of the window, which makes long labels
  // wrap. The box cannot scroll by itself, so GTK puts it in a viewport when it is added.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  return scroller;
}

Gtk::Widget& DriverDetailScreen::rotationTile(const std::string& name, const RendementRotation& r,
                                              const std::string& zone, const std::string& language) {
  auto& tile = box(name);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  if (r.kind == "concrete")
    head.pack_start(rd::pill(name + "-kind", tr("rdmKindConcrete", language), rd::Tone::green), Gtk::PACK_SHRINK);
  else if (r.kind == "service")
    head.pack_start(rd::pill(name + "-kind", tr("rdmKindService", language), rd::Tone::grey), Gtk::PACK_SHRINK);
  else
    head.pack_start(rd::pill(name + "-kind", tr("rdmKindOther", language), rd::Tone::blue), Gtk::PACK_SHRINK);
  auto& heading = text(
      name + "-title",
      r.siteName ? *r.siteName : tr("rdmStopAway", language) + " " + formatQuantity(r.straightKm, "km", language, 1),
      "color: #FFFFFF; font-weight: bold;");
  // GTK heeds the line limit only for a label that both wraps and ellipsizes; text() turned on the
  // wrapping, and the next line adds the ellipsis.
  heading.set_lines(2);
  heading.set_ellipsize(Pango::ELLIPSIZE_END);
  heading.set_hexpand(true);
  head.pack_start(heading, Gtk::PACK_EXPAND_WIDGET);
  if (r.destinationLatitude && r.destinationLongitude) {
    auto& map =
        *Gtk::make_managed<OpenInGoogleMapsButton>(container_, *r.destinationLatitude, *r.destinationLongitude, true);
    map.set_name(name + "-map");
    head.pack_end(map, Gtk::PACK_SHRINK);
  }
  tile.pack_start(head, Gtk::PACK_SHRINK);

  std::string left = r.leftAt ? tr("rdmLeftPlant", language) + " " + formatOrg(*r.leftAt, zone, language) : r.day;
  if (r.vehicleName) left += " · " + *r.vehicleName;
  tile.pack_start(text(name + "-left", left, grey()), Gtk::PACK_SHRINK);

  // A rotation from the planning has one line saying so in place of the times. In the others each
  // of the three durations may be missing on its own and then shows the dash.
  if (r.source == "planning")
    tile.pack_start(text(name + "-times", tr("rdmFromPlanning", language), grey()), Gtk::PACK_SHRINK);
  else
    tile.pack_start(
        text(name + "-times",
             tr("rdmOut", language) + " " + minutes(r.driveOutMin, language) + " · " + tr("rdmOnSite", language) + " " +
                 minutes(r.onSiteMin, language) + " · " + tr("rdmBack", language) + " " +
                 minutes(r.driveBackMin, language) + " · " + formatQuantity(r.km, "km", language, 1),
             "color: #FFFFFF;"),
        Gtk::PACK_SHRINK);

  // Volume and speeding are added when there is something to tell. With a volume of 7.5, two
  // overspeeds and no known maximum, the line has the standard, the volume with one decimal and
  // then "⚠ —", all in red.
  std::string standard = tr("rdmStandard", language) + " " + minutes(r.standardMin, language);
  if (r.volumeM3 > 0) standard += " · " + formatQuantity(r.volumeM3, "m³", language, 1);
  if (r.overspeedCount >= 1) standard += " · ⚠ " + (r.maxSpeedKmh ? formatSpeed(*r.maxSpeedKmh, language) : "—");
  const fw::ui::Color tone = r.overspeedCount >= 1 ? rd::Tone::red : rd::Tone::grey;
  auto& standardLine = text(name + "-standard", standard, "color: " + tone.css() + "; font-size: 12px;");
  standardLine.get_style_context()->add_class(r.overspeedCount >= 1 ? "tone-red" : "tone-grey");
  tile.pack_start(standardLine, Gtk::PACK_SHRINK);
  return tile;
}

}  // namespace app
