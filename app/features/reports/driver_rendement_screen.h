#pragma once

#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "data/reports/rendement_report.h"
#include "features/reports/report_period_screen.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The drivers' and mixers' productivity of "/more/rendement" over one period of the
// organisation's days (this week's seven days at first): the data warnings, four KPI
// tiles, a card per driver (opening that driver's detail), a card per mixer and how the
// figures are made. The title bar holds the CSV export when the member may read it and an
// organisation is known. Without "gps.export", nor "reports.export" with
// "gps.history.read", the body is one grey line and nothing is asked. Widget names:
// rendement-screen, rdm-bar, rdm-period-<period>, rdm-range, rdm-loading-hint,
// rdm-denied, rdm-list, rdm-note-plant, rdm-note-failed, rdm-note-tracker,
// rdm-note-unattributed, rdm-kpi-rotations, rdm-kpi-m3, rdm-kpi-km, rdm-kpi-speeding
// (inside rdm-open-infractions), rdm-mixers, rdm-how.
class DriverRendementScreen : public ReportPeriodScreen {
 public:
  // The container and the router must outlive the screen.
  DriverRendementScreen(fw::ProviderContainer& container, fw::Router& router);

  // The KPI lines, as the screen writes them.
  static std::string rotationsLine(int concrete, int outside, const std::string& language);
  static std::string speedingLine(double overspeedKmh, const std::string& language);

 private:
  void showReport(const RendementParams& params, const std::string& language) override;
  ReportCsv exportOf(const std::string& orgId, const RendementParams& params) const override;
  Gtk::Widget& reportList(const RendementReport& report, const RendementParams& params, const std::string& language);
  void openDriver(const RendementParams& params, const DriverRendement& driver);

  Gtk::Label range_;
  enum class Showing { none, loading, error, report };
  Showing showing_ = Showing::none;
  std::string shownKey_;
  std::optional<RendementReport> shownReport_;
};

}  // namespace app
