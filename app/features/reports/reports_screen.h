#pragma once

#include <gtkmm/box.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/segmented_choice.h>
#include <ui/state_view.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/reports/trip_report.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The trip report of "/more/reports": per GPS-equipped vehicle, trips, kilometres and
// minutes over the last 7 or 30 days, with the fleet's total. The title bar holds the
// CSV export for a member who may export reports, once an organisation is known. The body
// is locked without "reports.export", and shows the period choice and the report only
// with "gps.history.read". Widget names: reports-screen, reports-bar, rep-period (its
// segments rep-period-7 and rep-period-30), rep-summary, rep-total, rep-period-line,
// rep-vehicle-<index> with -title, -figures and -span, rep-list, rep-locked and
// rep-unavailable (each with -title and -message).
class ReportsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ReportsScreen(fw::ProviderContainer& container, fw::Router& router);

  int days() const { return days_; }
  ReportParams params() const;
  // The period choice's action: the last `days` days, ending now, in one change.
  void choosePeriod(int days);

  // The texts of the cards, as the screen writes them.
  static std::string totalLine(const TripReport& report, const std::string& language);
  static std::string periodLine(const std::string& from, const std::string& to, const std::string& zone,
                                const std::string& language);
  static std::string tripFigures(const TripReportRow& row, const std::string& language);
  static std::string tripSpan(const TripReportRow& row, const std::string& zone, const std::string& language);

 private:
  enum class Showing { none, locked, unavailable, loading, error, empty, report };

  void build();
  void showExport(bool allowed, const std::optional<std::string>& orgId, const std::string& language);
  void showReport(const std::string& zone, const std::string& language);
  Gtk::Widget& reportList(const TripReport& report, const std::string& zone, const std::string& language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  int days_ = 7;
  std::string from_;
  std::string to_;
  fw::ui::AppBar bar_;
  ViewSlot exportSlot_;
  std::optional<std::string> exportFor_;  // the file name of the button on show
  fw::ui::SegmentedChoice period_{"rep-period"};
  Gtk::Stack body_;
  fw::ui::StateView locked_;
  fw::ui::StateView unavailable_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  ViewSlot area_;
  Showing showing_ = Showing::none;
  std::optional<TripReport> shownReport_;
  std::string shownKey_;
  fw::WidgetRef ref_;
};

}  // namespace app
