#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <optional>
#include <string>

#include "data/reports/speed_infractions.h"
#include "features/reports/report_period_screen.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The organisation's speed infractions of "/more/infractions" over one period (this
// week's seven days at first), narrowed on the screen by driver, truck and a minimum
// excess, in the answer's order or the fastest first, each with a call and a map link;
// exported as CSV with the driver and truck narrowing. The route's "driver" and
// "vehicle" preset the narrowing. Widget names: infractions-screen, spd-bar,
// spd-period-<period>, spd-filter-driver, spd-filter-truck, spd-filter-speed, spd-sort,
// spd-summary, spd-clear, spd-failed, spd-denied, spd-item-<i> (-speed, -over, -during,
// -when, -who), the pickers' rows spd-pick-all, spd-pick-<id>, spd-pick-speed-<n>.
class SpeedInfractionsScreen : public ReportPeriodScreen {
 public:
  // The container and the router must outlive the screen.
  SpeedInfractionsScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> driverId,
                         std::optional<std::string> vehicleId);

  const InfractionFilter& filter() const { return filter_; }
  void setFilter(InfractionFilter filter);

  // "Infractions: 4 · max 97 km/h · Limit 80 km/h" for the items that pass.
  static std::string summaryLine(const std::vector<SpeedInfraction>& shown, double limitKmh,
                                 const std::string& language);
  // The name of the facet with `id`, or "All".
  static std::string facetName(const std::vector<InfractionFacet>& facets, const std::optional<std::string>& id,
                               const std::string& language);

 private:
  void showReport(const RendementParams& params, const std::string& language) override;
  ReportCsv exportOf(const std::string& orgId, const RendementParams& params) const override;
  Gtk::Widget& reportList(const SpeedInfractionsReport& report, const RendementParams& params,
                          const std::string& language);
  Gtk::Widget& filterRow(const SpeedInfractionsReport& report, const std::string& language);
  Gtk::Widget& card(const std::string& name, const SpeedInfraction& item, const std::string& zone,
                    const std::string& language);

  enum class Facet { driver, truck };
  static fw::Task<void> pick(SpeedInfractionsScreen* self, fw::LifetimeToken alive, Facet facet,
                             std::vector<InfractionFacet> facets);
  static fw::Task<void> pickSpeed(SpeedInfractionsScreen* self, fw::LifetimeToken alive);

  InfractionFilter filter_;
  std::string shownKey_;
  std::optional<SpeedInfractionsReport> shownReport_;
  fw::Lifetime lifetime_;
};

}  // namespace app
