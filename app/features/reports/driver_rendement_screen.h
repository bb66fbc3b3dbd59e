#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>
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
class DriverRendementScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  DriverRendementScreen(fw::ProviderContainer& container, fw::Router& router);

  RendementPeriod period() const { return period_; }
  // The chips' action; the chosen period again changes nothing.
  void choosePeriod(RendementPeriod period);

  // The KPI lines, as the screen writes them.
  static std::string rotationsLine(int concrete, int outside, const std::string& language);
  static std::string speedingLine(double overspeedKmh, const std::string& language);

 private:
  void build();
  void syncChips(const std::string& language);
  void showExport(bool allowed, const std::optional<std::string>& orgId, const RendementParams& params,
                  const std::string& language);
  void showReport(const RendementParams& params, const std::string& language);
  Gtk::Widget& reportList(const RendementReport& report, const RendementParams& params, const std::string& language);
  void openDriver(const RendementParams& params, const DriverRendement& driver);

  fw::ProviderContainer& container_;
  fw::Router& router_;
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
  Gtk::Label range_;
  ViewSlot area_;
  enum class Showing { none, loading, error, report };
  Showing showing_ = Showing::none;
  std::string shownKey_;
  std::optional<RendementReport> shownReport_;
  fw::WidgetRef ref_;
};

}  // namespace app
