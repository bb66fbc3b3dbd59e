/*
 * Shows the productivity of the drivers and mixers over one period, inside the frame that
 * ReportPeriodScreen gives it. showReport() watches the report for a period and puts loading, an
 * error or the list of reportList() into area_, unless the same thing is shown already. showing_,
 * shownKey_ and shownReport_ hold what is on screen and change together. A tap on a driver's card
 * goes through openDriver() to that driver's detail for the same period, and exportOf() gives the
 * path, query and file name for the CSV.
 */
#include "features/reports/driver_rendement_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/expander.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/provider_container.h>

#include <utility>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/role_aware_error.h"
#include "features/reports/driver_detail_screen.h"
#include "features/reports/rendement_cards.h"

namespace app {

namespace {

namespace rd = rendement;

// The items "A" and "B" give "A, B", and an empty list gives an empty text. The comma depends on
// the text so far, so an empty first item leaves no comma behind.
std::string joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& item : texts) text += (text.empty() ? "" : ", ") + item;
  return text;
}

Gtk::Label& greyLine(const std::string& name, const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0);
  label.set_line_wrap(true);
  applyFixedStyle(label, "label { color: " + rd::Tone::grey.css() + "; font-size: 12px; }");
  return label;
}

constexpr ReportPeriodLook kLook{"rendement-screen", "rdm", "rdmTitle", 0};

}  // namespace

DriverRendementScreen::DriverRendementScreen(fw::ProviderContainer& container, fw::Router& router)
    : ReportPeriodScreen(container, router, kLook) {
  range_.set_name("rdm-range");
  range_.set_xalign(0);
  range_.set_margin_start(16);
  range_.set_margin_top(6);
  range_.set_margin_bottom(6);
  applyFixedStyle(range_, "label { color: " + rd::Tone::grey.css() + "; font-size: 12px; }");
  // range_ exists only once the base class is constructed, and a virtual call from the base's
  // constructor would not reach showReport(), so start() is called here, after the label is ready.
  start(&range_);
}

// The organisation comes as its own argument, since params.orgId may be none. The period's ends go
// into the query and the file name alike.
ReportCsv DriverRendementScreen::exportOf(const std::string& orgId, const RendementParams& params) const {
  return {"/reports/rendement/export", fw::QueryParameters{{"orgId", orgId}, {"from", params.from}, {"to", params.to}},
          "rendement-" + params.from + "-" + params.to + ".csv"};
}

void DriverRendementScreen::showReport(const RendementParams& params, const std::string& language) {
  // The label and the watch come before the early return: the period is right even when the body
  // stays, and the provider is listened to on each pass.
  range_.set_text(params.from + " → " + params.to);
  const auto report = ref_.watch(rendementReportProvider(params));
  const std::string key = params.orgId.value_or("") + "\n" + params.from + "\n" + params.to + "\n" + language;
  Showing next = report.hasValue() ? Showing::report : report.hasError() ? Showing::error : Showing::loading;
  // Nothing is rebuilt when state, period, organisation and language are the same and, for a
  // report, its content too. A refresh that brings an equal report thus leaves the list where it
  // was scrolled, while one that compares unequal builds it again. showing_ starts as none, which
  // next cannot be, so the first pass gets through.
  if (next == showing_ && key == shownKey_ &&
      (next != Showing::report || (shownReport_ && *shownReport_ == report.requireValue())))
    return;
  showing_ = next;
  shownKey_ = key;
  shownReport_.reset();
  if (next == Showing::loading) {
    auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column.set_valign(Gtk::ALIGN_CENTER);
    column.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_SHRINK);
    auto& hint = greyLine("rdm-loading-hint", tr("rdmLoading", language));
    // The justification centres the lines of a wrapped text among themselves, the alignment below
    // centres the text in the label's width; both are needed.
    hint.set_justify(Gtk::JUSTIFY_CENTER);
    hint.set_xalign(0.5);
    column.pack_start(hint, Gtk::PACK_SHRINK);
    area_.display(column);
  } else if (next == Showing::error) {
    area_.display(*Gtk::make_managed<RoleAwareError>(
        container_, report.exception(), [this, params] { container_.invalidate(rendementReportProvider(params)); }));
  } else {
    shownReport_ = report.requireValue();
    area_.display(reportList(*shownReport_, params, language));
  }
  area_.show_all();
}

std::string DriverRendementScreen::rotationsLine(int concrete, int outside, const std::string& language) {
  return std::to_string(concrete) + " " + tr("rdmConcrete", language) + " · " + std::to_string(outside) + " " +
         tr("rdmOutside", language);
}

std::string DriverRendementScreen::speedingLine(double overspeedKmh, const std::string& language) {
  return tr("rdmAbove", language) + " " + formatSpeed(overspeedKmh, language) + " · " + tr("spdSeeAll", language);
}

Gtk::Widget& DriverRendementScreen::reportList(const RendementReport& report, const RendementParams& params,
                                               const std::string& language) {
  // The tiles' totals are summed from the drivers alone, so they are all 0 without drivers, even
  // if mixers follow. Drivers with 5 rotations (4 concrete, 1 outside) and 3 (3 and 0) give 8 over
  // a line of 7 and 1.
  int rotations = 0;
  int concrete = 0;
  int outside = 0;
  int speeding = 0;
  double m3 = 0;
  double km = 0;
  for (const DriverRendement& d : report.drivers) {
    rotations += d.rotations;
    concrete += d.concreteRotations;
    outside += d.otherRotations;
    speeding += d.overspeedCount;
    m3 += d.deliveredM3;
    km += d.km;
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_bottom(16);

  // These warnings do not exclude one another; each has its own condition.
  if (report.missingPlant)
    column.pack_start(rd::note("rdm-note-plant", tr("rdmNoPlant", language), rd::Tone::red), Gtk::PACK_SHRINK);
  if (!report.failedVehicles.empty())
    column.pack_start(
        rd::note("rdm-note-failed", tr("rdmFailed", language) + ": " + joined(report.failedVehicles), rd::Tone::amber),
        Gtk::PACK_SHRINK);
  if (!report.vehiclesWithoutTracker.empty())
    column.pack_start(
        rd::note("rdm-note-tracker", tr("rdmNoTracker", language) + ": " + joined(report.vehiclesWithoutTracker),
                 rd::Tone::blue),
        Gtk::PACK_SHRINK);
  if (!report.unattributed.empty())
    column.pack_start(rd::note("rdm-note-unattributed",
                               tr("rdmUnattributed", language) + ": " + joined(report.unattributed), rd::Tone::blue),
                      Gtk::PACK_SHRINK);

  auto& grid = *Gtk::make_managed<Gtk::Grid>();
  grid.set_name("rdm-kpis");
  grid.set_column_spacing(10);
  grid.set_row_spacing(10);
  grid.set_column_homogeneous(true);
  grid.attach(rd::kpi("rdm-kpi-rotations", tr("rdmRotations", language), std::to_string(rotations),
                      rotationsLine(concrete, outside, language)),
              0, 0);
  grid.attach(rd::kpi("rdm-kpi-m3", tr("rdmM3", language), formatDecimal(m3, 1, language), std::nullopt), 1, 0);
  grid.attach(rd::kpi("rdm-kpi-km", tr("rdmKm", language), formatDecimal(km, 0, language), std::nullopt), 0, 1);
  // This KPI tile sits inside a button that opens the infractions. Its number is orange at 0 and
  // turns red from one infraction on.
  auto& speedingTile = *Gtk::make_managed<Gtk::Button>();
  speedingTile.set_name("rdm-open-infractions");
  speedingTile.set_relief(Gtk::RELIEF_NONE);
  speedingTile.add(rd::kpi("rdm-kpi-speeding", tr("rdmSpeeding", language), std::to_string(speeding),
                           speedingLine(report.overspeedKmh, language),
                           speeding >= 1 ? rd::Tone::red : rd::Tone::orange));
  speedingTile.signal_clicked().connect([this] { router_.push("/more/infractions"); });
  grid.attach(speedingTile, 1, 1);
  column.pack_start(grid, Gtk::PACK_SHRINK);

  if (report.drivers.empty()) {
    auto& empty = *Gtk::make_managed<LiveEmpty>(container_, "rdmEmpty");
    // The empty state must not take the free height here, as the mixers and the explanation can
    // follow it.
    empty.set_vexpand(false);
    column.pack_start(empty, Gtk::PACK_SHRINK);
  }
  // The driver is captured by copy, because the report it comes from is shownReport_, which
  // showReport() clears when it shows something else.
  for (const DriverRendement& driver : report.drivers)
    column.pack_start(rd::driverCard(driver, language, [this, params, driver] { openDriver(params, driver); }),
                      Gtk::PACK_SHRINK);

  if (!report.vehicles.empty()) {
    auto& mixers = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    mixers.set_name("rdm-mixers");
    auto& title = *Gtk::make_managed<Gtk::Label>(tr("rdmMixers", language));
    title.set_name("rdm-mixers-title");
    title.set_xalign(0);
    applyFixedStyle(title, "label { font-weight: bold; font-size: 16px; }");
    mixers.pack_start(title, Gtk::PACK_SHRINK);
    mixers.pack_start(greyLine("rdm-mixers-sub", tr("rdmMixersSub", language)), Gtk::PACK_SHRINK);
    for (const MixerRendement& truck : report.vehicles)
      mixers.pack_start(rd::mixerCard(truck, language), Gtk::PACK_SHRINK);
    column.pack_start(mixers, Gtk::PACK_SHRINK);
  }

  auto& how = *Gtk::make_managed<Gtk::Expander>(tr("rdmHow", language));
  how.set_name("rdm-how");
  auto& howText = greyLine("rdm-how-text", tr("rdmHowText", language));
  how.add(howText);
  column.pack_start(how, Gtk::PACK_SHRINK);
  return pullList("rdm-list", column, [this, params] { container_.refresh(rendementReportProvider(params)); });
}

// The page's builder carries copies and a pointer to the container, nothing of this screen, so it
// does not depend on this screen being alive when it runs. The container must outlive it.
void DriverRendementScreen::openDriver(const RendementParams& params, const DriverRendement& driver) {
  fw::ProviderContainer* container = &container_;
  router_.pushDetached("/more/rendement/driver",
                       [container, key = RendementDriverParams{params, driver.driverId}, name = driver.name](
                           fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
                         return Gtk::make_managed<DriverDetailScreen>(*container, router, key, name);
                       });
}

}  // namespace app
