#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
#include <http/url_encoding.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/chip.h>

#include <array>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/reports/rendement_report.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// What a report over a period of days is called.
struct ReportPeriodLook {
  const char* screen;    // the screen's widget name
  const char* prefix;    // of its parts: <prefix>-bar, <prefix>-denied, <prefix>-period-<period>
  const char* titleKey;  // the bar's title
  int chipsBelow;        // the room under the period chips
};

// The CSV export of a report as it is narrowed now: the path asked, its query and the
// name of the file saved.
struct ReportCsv {
  std::string path;
  fw::QueryParameters query;
  std::string fileName;
};

// The header of a report over one period of the organisation's days (this week's seven
// days at first): the title bar with the way back and the CSV export slot, and the five
// period chips over the report. Without "gps.export", nor "reports.export" with
// "gps.history.read", the body is one grey line, no export is offered and nothing is
// asked. The export is offered once an organisation is known. The screen derives from it,
// shows the period's report in `area_` from `showReport` and calls `start` at the end of
// its constructor.
class ReportPeriodScreen : public Gtk::Box {
 public:
  RendementPeriod period() const { return period_; }
  // The chips' action; the chosen period again changes nothing.
  void choosePeriod(RendementPeriod period);

 protected:
  // The container and the router must outlive the screen.
  ReportPeriodScreen(fw::ProviderContainer& container, fw::Router& router, const ReportPeriodLook& look);

  // Puts `underChips` (when there is one) between the chips and the report, then builds.
  void start(Gtk::Widget* underChips);
  // Shows the report of `params` in `area_`, watching it through `ref_`.
  virtual void showReport(const RendementParams& params, const std::string& language) = 0;
  // The export of the report of `params` for the organisation `orgId`.
  virtual ReportCsv exportOf(const std::string& orgId, const RendementParams& params) const = 0;

  fw::ProviderContainer& container_;
  fw::Router& router_;
  ViewSlot area_;

 private:
  void build();
  void syncChips(const std::string& language);
  void showExport(bool allowed, const RendementParams& params, const std::string& language);

  const ReportPeriodLook look_;
  RendementPeriod period_ = RendementPeriod::week;
  fw::ui::AppBar bar_;
  ViewSlot exportSlot_;
  std::optional<std::string> exportFor_;
  Gtk::Stack body_;
  Gtk::Label denied_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box chipRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::array<fw::ui::Chip*, 5> chips_{};
  bool syncing_ = false;

 protected:
  fw::WidgetRef ref_;
};

}  // namespace app
