#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/chip.h>
#include <ui/loading_spinner.h>
#include <ui/tabs.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/production/stats_data.h"
#include "data/production/stats_periods.h"

namespace fw {
class Router;
}

namespace app {

class ProductionTab;
class StatsRanking;
class StatsMap;

// The screen of "/production/stats": how much concrete was delivered over one of seven
// periods (days of the device's local calendar), for the whole organisation or narrowed
// to a customer, a mix, a site, a truck or a driver. Under the title bar the six tabs
// ("stat-tab-" + the tab's key) scroll sideways; then the period chips ("stat-period-" +
// the period's name), the filter chips ("stat-filter-customer", "stat-filter-mix" while
// unset, then one removable "stat-chip-" + key per pick with its delete button
// "stat-chip-<key>-delete"), a divider and the content of the current filter's answer: a
// spinner while the first answer is awaited, the load failure with its retry, or the six
// tab views. A ranking row or the map's "Filter" sets its pick. The tab stays when the
// filter changes; everything lives as long as the screen.
class StatsScreen : public Gtk::Box {
 public:
  using Today = std::function<Glib::Date()>;
  enum class Slot { customer, mix, site, truck, driver };
  enum Tab { production, customers, sites, trucks, drivers, map };

  // The container and the router must outlive the screen. `today` gives the day the periods
  // end on (tests fix it); none takes the organisation's today, the board's and the plan's.
  StatsScreen(fw::ProviderContainer& container, fw::Router& router, Today today = {});
  ~StatsScreen() override;

  static Glib::Date orgTodayDate(fw::ProviderContainer& container);

  const stats::StatsChoice& choice() const { return choice_; }
  stats::DayRange range() const;
  StatsFilter filter() const;

  // The period chips' action: any period but the custom one is taken at once; the custom
  // one opens the date-range picker (1 January 2017 to today, on the current range), whose
  // confirmed span becomes the custom range and period; a cancel changes nothing.
  void pickPeriod(stats::Period period);
  // The customer search; its answer becomes the customer pick.
  void pickCustomer();
  // The organisation's mixes in a sheet, once they are loaded and while the screen shows.
  void pickMix();
  void setPick(Slot slot, const StatsItem& item);
  void clearPick(Slot slot);

  fw::ui::Tabs& tabs() { return tabs_; }
  // The views of the answer on show; null while none shows.
  ProductionTab* productionTab() const { return production_; }
  StatsRanking* ranking(Tab tab) const;
  StatsMap* statsMap() const { return map_; }

 private:
  void build();
  void syncPeriodChips(const std::string& language);
  void buildFilterRow(const std::string& language);
  void showAnswer(const StatsData& data, const std::string& language);
  std::optional<stats::StatsPick>& pickOf(Slot slot);

  static fw::Task<void> chooseRange(StatsScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> chooseCustomer(StatsScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> chooseMix(StatsScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  Today today_;
  stats::StatsChoice choice_;
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow tabStrip_;
  fw::ui::Tabs tabs_{"stat-tabs"};
  std::array<ViewSlot, 6> pages_;
  Gtk::ScrolledWindow periodStrip_;
  Gtk::Box periodRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::array<fw::ui::Chip*, 7> periodChips_{};
  bool syncing_ = false;
  Gtk::ScrolledWindow filterStrip_;
  ViewSlot filterRow_;
  Gtk::Separator divider_;
  Gtk::Stack body_;
  fw::ui::LoadingSpinner spinner_;
  ViewSlot failure_;
  std::optional<StatsFilter> shownFilter_;
  std::optional<StatsData> shownData_;
  std::string shownLanguage_;
  bool shownFailed_ = false;
  ProductionTab* production_ = nullptr;
  std::array<StatsRanking*, 6> rankings_{};
  StatsMap* map_ = nullptr;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
