/*
 * Builds the frame around a report over a range of days and leaves the report itself to the
 * deriving screen. The constructor makes the bar, the denied text and the chips; start() then
 * assembles them and runs the first build. A build watches the language, organisation, time zone
 * and permissions, turns the chosen period into two dates, settles the export button, and hands
 * over to showReport() or shows the denied text. Choosing another period stores it in period_ and
 * rebuilds.
 */
#include "features/reports/report_period_screen.h"

#include <glibmm/datetime.h>
#include <gtkmm/scrolledwindow.h>
#include <state/provider_container.h>

#include <chrono>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "components/fixed_style.h"
#include "components/report_export_button.h"
#include "components/theme/ops_dark.h"
#include "data/orgs/org_providers.h"
#include "features/reports/rendement_cards.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// Label keys in the order of kRendementPeriods: syncChips() pairs the two by index, so reordering
// one alone would put the wrong words on a chip.
constexpr std::array<const char*, 5> kPeriodKeys{"rdmToday", "rdmYesterday", "rdmWeek", "rdmMonth", "rdmLastMonth"};

Glib::DateTime dateTimeOf(std::chrono::system_clock::time_point instant) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
  return Glib::DateTime::create_now_utc(static_cast<gint64>(seconds));
}

}  // namespace

// The first build waits for start(): build() calls the pure virtual showReport(), which a base
// constructor cannot dispatch to the derived class.
ReportPeriodScreen::ReportPeriodScreen(fw::ProviderContainer& container, fw::Router& router,
                                       const ReportPeriodLook& look)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      look_(look),
      bar_(std::string(look.prefix) + "-bar", tr(look.titleKey, container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name(look.screen);
  opsDark(*this);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  bar_.addAction(exportSlot_);

  denied_.set_name(std::string(look.prefix) + "-denied");
  denied_.set_line_wrap(true);
  denied_.set_justify(Gtk::JUSTIFY_CENTER);
  denied_.set_margin_start(24);
  denied_.set_margin_end(24);
  applyFixedStyle(denied_, "label { color: " + rendement::Tone::grey.css() + "; }");

  chipRow_.set_margin_start(12);
  chipRow_.set_margin_end(12);
  chipRow_.set_margin_top(10);
  chipRow_.set_margin_bottom(look.chipsBelow);
  for (std::size_t i = 0; i < kRendementPeriods.size(); ++i) {
    const RendementPeriod period = kRendementPeriods[i];
    auto& chip = *Gtk::make_managed<fw::ui::Chip>("");
    chip.set_name(std::string(look.prefix) + "-period-" + std::string(rendementPeriodName(period)));
    chip.signal_toggled().connect([this, period] {
      // setSelected() in syncChips() may toggle a chip from code; the flag keeps that from being
      // taken as a tap.
      if (syncing_) return;
      choosePeriod(period);
      // Tapping the chosen chip toggles it although choosePeriod() returns at once; syncing again
      // puts its selection back.
      syncChips(container_.read(localeProvider));
    });
    chipRow_.pack_start(chip, Gtk::PACK_SHRINK);
    // chipRow_ holds the managed chip; the plain pointer kept here serves later relabelling and
    // selection.
    chips_[i] = &chip;
  }
}

void ReportPeriodScreen::start(Gtk::Widget* underChips) {
  auto& chipStrip = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // The chips scroll sideways when they are wider than the window; with no vertical scrolling, the
  // strip has to take the row's natural height.
  chipStrip.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipStrip.set_propagate_natural_height(true);
  chipStrip.add(chipRow_);
  area_.set_vexpand(true);
  content_.pack_start(chipStrip, Gtk::PACK_SHRINK);
  if (underChips) content_.pack_start(*underChips, Gtk::PACK_SHRINK);
  content_.pack_start(area_, Gtk::PACK_EXPAND_WIDGET);
  body_.add(denied_, "denied");
  body_.add(content_, "report");
  body_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void ReportPeriodScreen::choosePeriod(RendementPeriod period) {
  if (period == period_) return;
  period_ = period;
  ref_.rebuild();
}

void ReportPeriodScreen::syncChips(const std::string& language) {
  syncing_ = true;
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    chips_[i]->setLabel(tr(kPeriodKeys[i], language));
    chips_[i]->setSelected(kRendementPeriods[i] == period_);
  }
  syncing_ = false;
}

void ReportPeriodScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  // Each permission is watched only when the one before leaves the answer open.
  bool allowed = ref_.watch(hasOrgPermissionProvider(std::string("gps.export")));
  if (!allowed && ref_.watch(hasOrgPermissionProvider(std::string("reports.export"))))
    allowed = ref_.watch(hasOrgPermissionProvider(std::string("gps.history.read")));
  // The clock is read, not watched: the dates are worked out anew at each build, but passing
  // midnight does not by itself start one.
  const auto [from, to] = rendementRange(period_, orgToday(zone, dateTimeOf(container_.read(instantClockProvider)())));
  const RendementParams params{orgId, from, to};
  bar_.setTitle(tr(look_.titleKey, language));
  // Comes before the early return below, so that losing the permission also removes the button.
  showExport(allowed, params, language);
  syncChips(language);
  if (!allowed) {
    denied_.set_text(tr("repHistoryNoPermissionDesc", language));
    body_.set_visible_child(denied_);
    return;
  }
  body_.set_visible_child(content_);
  showReport(params, language);
}

void ReportPeriodScreen::showExport(bool allowed, const RendementParams& params, const std::string& language) {
  if (!allowed || !params.orgId) {
    if (exportFor_) exportSlot_.clear();
    exportFor_.reset();
    return;
  }
  ReportCsv made = exportOf(*params.orgId, params);
  // The button is made again only when what it asks for, or its language, changes.
  std::string key = language + "\n" + made.path;
  for (const auto& [name, value] : made.query) key += "\n" + name + "=" + value;
  // exportFor_ is empty while no button is shown, and an empty optional equals no key, so the
  // first allowed build makes one.
  if (exportFor_ == key) return;
  exportFor_ = key;
  auto& button = *Gtk::make_managed<ReportExportButton>(container_, std::move(made.path), std::move(made.query),
                                                        std::move(made.fileName));
  exportSlot_.display(button, false);
  exportSlot_.show_all();
}

}  // namespace app
