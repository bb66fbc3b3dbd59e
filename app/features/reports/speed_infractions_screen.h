#pragma once

#include <async/lifetime.h>
#include <async/task.h>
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
#include "data/reports/speed_infractions.h"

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
class SpeedInfractionsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SpeedInfractionsScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> driverId,
                         std::optional<std::string> vehicleId);

  RendementPeriod period() const { return period_; }
  const InfractionFilter& filter() const { return filter_; }
  void choosePeriod(RendementPeriod period);
  void setFilter(InfractionFilter filter);

  // "Infractions: 4 · max 97 km/h · Limit 80 km/h" for the items that pass.
  static std::string summaryLine(const std::vector<SpeedInfraction>& shown, double limitKmh,
                                 const std::string& language);
  // The name of the facet with `id`, or "All".
  static std::string facetName(const std::vector<InfractionFacet>& facets, const std::optional<std::string>& id,
                               const std::string& language);

 private:
  void build();
  void syncChips(const std::string& language);
  void showExport(bool allowed, const RendementParams& params, const std::string& language);
  void showReport(const RendementParams& params, const std::string& language);
  Gtk::Widget& reportList(const SpeedInfractionsReport& report, const RendementParams& params,
                          const std::string& language);
  Gtk::Widget& filterRow(const SpeedInfractionsReport& report, const std::string& language);
  Gtk::Widget& card(const std::string& name, const SpeedInfraction& item, const std::string& zone,
                    const std::string& language);

  enum class Facet { driver, truck };
  static fw::Task<void> pick(SpeedInfractionsScreen* self, fw::LifetimeToken alive, Facet facet,
                             std::vector<InfractionFacet> facets);
  static fw::Task<void> pickSpeed(SpeedInfractionsScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  RendementPeriod period_ = RendementPeriod::week;
  InfractionFilter filter_;
  fw::ui::AppBar bar_;
  ViewSlot exportSlot_;
  std::optional<std::string> exportFor_;
  Gtk::Stack body_;
  Gtk::Label denied_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box chipRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::array<fw::ui::Chip*, 5> chips_{};
  bool syncing_ = false;
  ViewSlot area_;
  std::string shownKey_;
  std::optional<SpeedInfractionsReport> shownReport_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
