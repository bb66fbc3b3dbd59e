/*
 * Shows the trips of a window of 7 or 30 days, ending when it was chosen, as a summary card over
 * one card per row. The two bounds are stored, and together with the organisation they form the
 * key under which the report is watched; build() runs again when a watched value changes or a
 * period is chosen. It settles the export button first, then the permissions pick the page of the
 * stack, and showReport() replaces the report's widgets when what they would show differs.
 */
#include "features/reports/reports_screen.h"

#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/provider_container.h>
#include <ui/card.h>
#include <ui/lucide.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/report_export_button.h"
#include "components/role_aware_error.h"
#include "components/theme/ops_dark.h"
#include "data/orgs/org_providers.h"
#include "data/reports/report_export.h"
#include "data/wire/decimal_text.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kExportPath = "/reports/export";

constexpr char kTitleCss[] = "label { font-weight: 600; font-size: 16px; }";
constexpr char kLargeCss[] = "label { font-weight: 600; font-size: 18px; }";
constexpr char kGreyCss[] = "label { color: #94A3B8; font-size: 13px; }";

Gtk::Label& line(const std::string& name, const std::string& text, const char* css = nullptr) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  if (css) applyFixedStyle(label, css);
  return label;
}

// Each figure with its unit in the user's language, isolated with it in Arabic.
std::string distanceAndMinutes(double km, double minutes, const std::string& language) {
  // The minutes are rounded to whole ones first, halves away from zero: 12.5 becomes 13.
  return formatQuantity(km, "km", language, 1) + " · " + formatDuration(std::llround(minutes), language);
}

}  // namespace

ReportsScreen::ReportsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("reports-bar", tr("repTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      locked_("rep-locked", fw::ui::lucide::lock, "", ""),
      unavailable_("rep-unavailable", fw::ui::lucide::lock, "", ""),
      ref_(container, [this] { build(); }) {
  set_name("reports-screen");
  opsDark(*this);
  const InstantClock clock = container_.read(instantClockProvider);
  from_ = isoDaysAgo(days_, clock);
  to_ = isoNow(clock);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  bar_.addAction(exportSlot_);

  const std::string language = container_.read(localeProvider);
  period_.addOption("rep-period-7", tr("repDays7", language));
  period_.addOption("rep-period-30", tr("repDays30", language));
  // Selected before the signal is connected, so the starting choice doesn't run choosePeriod()
  // while the screen is half made.
  period_.select(0);
  period_.set_halign(Gtk::ALIGN_CENTER);
  period_.set_margin_top(12);
  period_.set_margin_bottom(8);
  // Index 1 is the second option added above, 30 days; another index falls back to 7.
  period_.signalSelected().connect([this](int index) { choosePeriod(index == 1 ? 30 : 7); });
  area_.set_vexpand(true);
  content_.pack_start(period_, Gtk::PACK_SHRINK);
  content_.pack_start(area_, Gtk::PACK_EXPAND_WIDGET);

  body_.add(locked_, "locked");
  body_.add(unavailable_, "unavailable");
  body_.add(content_, "report");
  body_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

// Reads the organisation at the moment of the call without watching it, so it can serve button
// callbacks; build() does the watching. The bounds are the stored ones: taking the present time
// here would give a different key from one call to the next, and the report would be asked for
// again.
ReportParams ReportsScreen::params() const { return ReportParams{container_.read(effectiveOrgIdProvider), from_, to_}; }

// Choosing the same period again is not skipped: it moves the window's end to the present. Both
// bounds change before the rebuild, so no report is asked for a mix of old and new.
void ReportsScreen::choosePeriod(int days) {
  const InstantClock clock = container_.read(instantClockProvider);
  days_ = days;
  from_ = isoDaysAgo(days, clock);
  to_ = isoNow(clock);
  ref_.rebuild();
}

// The permissions, organisation, language and zone are watched before the first return, so a
// change in one of them rebuilds the screen even while a locked page is showing.
void ReportsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const bool mayExport = ref_.watch(hasOrgPermissionProvider(std::string("reports.export")));
  const bool mayReadHistory = ref_.watch(hasOrgPermissionProvider(std::string("gps.history.read")));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  bar_.setTitle(tr("repTitle", language));
  // The export needs one permission and the report two: with reports.export alone, the button is
  // offered over the unavailable page.
  showExport(mayExport, orgId, language);
  period_.choice(0).set_label(tr("repDays7", language));
  period_.choice(1).set_label(tr("repDays30", language));
  period_.select(days_ == 30 ? 1 : 0);

  // Tested first, so a member lacking both permissions sees the locked page.
  if (!mayExport) {
    locked_.setTitle(tr("repNoPermission", language));
    locked_.setMessage(tr("repNoPermissionDesc", language));
    body_.set_visible_child(locked_);
    return;
  }
  if (!mayReadHistory) {
    unavailable_.setTitle(tr("repHistoryUnavailable", language));
    unavailable_.setMessage(tr("repHistoryNoPermissionDesc", language));
    body_.set_visible_child(unavailable_);
    return;
  }
  body_.set_visible_child(content_);
  showReport(zone, language);
}

void ReportsScreen::showExport(bool allowed, const std::optional<std::string>& orgId, const std::string& language) {
  // An empty id counts as no organisation. The slot is cleared only if a button was put there,
  // which exportFor_ records.
  if (!allowed || !orgId || orgId->empty()) {
    if (exportFor_) exportSlot_.clear();
    exportFor_.reset();
    return;
  }
  // One button per organisation, period and language: its query and name are fixed.
  const std::string key = *orgId + "\n" + from_ + "\n" + to_ + "\n" + language;
  if (exportFor_ == key) return;
  exportFor_ = key;
  auto& button = *Gtk::make_managed<ReportExportButton>(
      container_, kExportPath, fw::QueryParameters{{"orgId", *orgId}, {"type", "trips"}, {"from", from_}, {"to", to_}},
      "trips-" + fileNameStamp(to_) + ".csv");
  exportSlot_.display(button, false);
  exportSlot_.show_all();
}

// Works out what should be on show and compares it with what is: the kind of content, the key of
// the request with its zone and language, and for a full report its value. The zone and language
// are in the key because the cards hold formatted text that must be made again when either
// changes.
void ReportsScreen::showReport(const std::string& zone, const std::string& language) {
  const ReportParams current = params();
  const auto report = ref_.watch(tripReportProvider(current));
  const std::string key =
      current.orgId.value_or("") + "\n" + current.from + "\n" + current.to + "\n" + zone + "\n" + language;
  Showing next = Showing::loading;
  // A value is tested first, so it wins over an error if the report carries both.
  if (report.hasValue())
    next = report.requireValue().rows.empty() ? Showing::empty : Showing::report;
  else if (report.hasError())
    next = Showing::error;
  // Keeping the widgets spares the list, and its scroll position, on a rebuild that brought equal
  // data.
  if (next == showing_ && key == shownKey_ &&
      (next != Showing::report || (shownReport_ && *shownReport_ == report.requireValue())))
    return;
  showing_ = next;
  shownKey_ = key;
  // Kept only while a report is on show, so an old value is not held or compared after an error.
  shownReport_.reset();
  switch (next) {
    case Showing::loading:
      area_.display(*Gtk::make_managed<LiveLoading>(container_));
      break;
    case Showing::error:
      area_.display(*Gtk::make_managed<RoleAwareError>(
          container_, report.exception(), [this] { container_.invalidate(tripReportProvider(params())); }));
      break;
    case Showing::empty:
      area_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyReports"));
      break;
    default:
      shownReport_ = report.requireValue();
      area_.display(reportList(*shownReport_, zone, language));
      break;
  }
  area_.show_all();
}

Gtk::Widget& ReportsScreen::reportList(const TripReport& report, const std::string& zone, const std::string& language) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(16);

  auto& summary = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 6);
  summary.set_name("rep-summary");
  summary.pack_start(line("rep-summary-title", tr("repMileage", language), kTitleCss), Gtk::PACK_SHRINK);
  summary.pack_start(line("rep-period-line", periodLine(from_, to_, zone, language), kGreyCss), Gtk::PACK_SHRINK);
  summary.pack_start(line("rep-total", totalLine(report, language)), Gtk::PACK_SHRINK);
  summary.pack_start(line("rep-note", tr("w9hRepOnlyMoving", language), kGreyCss), Gtk::PACK_SHRINK);
  column.pack_start(summary, Gtk::PACK_SHRINK);

  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const TripReportRow& row = report.rows[i];
    // Named by position, not by vehicle: the first row is rep-vehicle-0 whichever vehicle it is.
    const std::string name = "rep-vehicle-" + std::to_string(i);
    auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 4);
    card.set_name(name);
    card.pack_start(line(name + "-title", row.displayName(), kTitleCss), Gtk::PACK_SHRINK);
    card.pack_start(line(name + "-figures", tripFigures(row, language), kLargeCss), Gtk::PACK_SHRINK);
    card.pack_start(line(name + "-span", tripSpan(row, zone, language), kGreyCss), Gtk::PACK_SHRINK);
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  return pullList("rep-list", column, [this] { container_.refresh(tripReportProvider(params())); });
}

std::string ReportsScreen::totalLine(const TripReport& report, const std::string& language) {
  return tr("w9hRepFleetTotal", language) + ": " + formatNumber(report.vehicles, language) + " · " +
         distanceAndMinutes(report.distanceKm, report.durationMin, language);
}

// The isolation keeps the start left of the arrow and the end right of it inside right-to-left
// text.
std::string ReportsScreen::periodLine(const std::string& from, const std::string& to, const std::string& zone,
                                      const std::string& language) {
  return isolateLeftToRight(formatOrg(from, zone, language) + " → " + formatOrg(to, zone, language));
}

// The singular is for exactly 1; 0 takes the plural word, like 2 and more.
std::string ReportsScreen::tripFigures(const TripReportRow& row, const std::string& language) {
  return std::to_string(row.count) + " " + tr(row.count == 1 ? "repTripWord" : "repTripsWord", language) + " · " +
         distanceAndMinutes(row.distanceKm, row.durationMin, language);
}

std::string ReportsScreen::tripSpan(const TripReportRow& row, const std::string& zone, const std::string& language) {
  // Without a start there is no span at all, even when an end is known; with a start and no end,
  // the text stops after the arrow.
  if (row.from.empty()) return "";
  const std::string end = row.to.empty() ? "" : formatOrg(row.to, zone, language);
  return isolateLeftToRight(formatOrg(row.from, zone, language) + " → " + end);
}

}  // namespace app
