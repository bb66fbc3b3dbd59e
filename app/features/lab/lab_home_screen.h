#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/lab/sample_detail.h"
#include "data/production/production_data.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/lab": the samples of the last 30 days, today's crushing list and,
// with "lab.release", today's loads with their hold and release. With "lab.manage" the
// new-sample button opens "/more/lab/new" and both lists reload when it closes; a due
// specimen opens the result dialog. Every tab loads, fails and pulls to refresh on its own.
// Widget names: qc-lab-screen, qc-lab-bar, qc-lab-tabs, qc-tab-samples, qc-tab-due,
// qc-tab-release, qc-new-sample, qc-samples-list, qc-sample-<id>, qc-due-list,
// qc-due-chips, qc-due-chip-<d7|d28|other|overdue>, qc-nothing-due, qc-due-<specimen id>,
// qc-release-list, qc-trip-<id>, qc-release-<id>, qc-hold-<id>.
class LabHomeScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  LabHomeScreen(fw::ProviderContainer& container, fw::Router& router);
  ~LabHomeScreen() override;

  void newSample();
  void hold(const BoardTrip& trip);
  void release(const BoardTrip& trip);
  fw::ui::Tabs* tabs() { return tabs_; }

 private:
  enum class Reload { none, samples, both };

  static fw::Task<void> refreshing(LabHomeScreen* self, int tab);
  static fw::Task<void> entering(LabHomeScreen* self, fw::LifetimeToken alive, Specimen specimen, std::string day);
  static fw::Task<void> releasing(LabHomeScreen* self, fw::LifetimeToken alive, BoardTrip trip, bool hold);
  void build();
  void buildTabs(bool withRelease, const std::string& language);
  void showSamples(bool mayManage, const std::string& language);
  void showDue(bool mayManage, const std::string& language);
  void showRelease(const std::string& language);
  void returned();
  void snack(const std::string& text);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string today_;
  fw::ui::AppBar bar_;
  ViewSlot tabsSlot_;
  fw::ui::Tabs* tabs_ = nullptr;
  ViewSlot* samplesPage_ = nullptr;
  ViewSlot* duePage_ = nullptr;
  ViewSlot* releasePage_ = nullptr;
  std::optional<bool> withRelease_;
  int selected_ = 0;
  fw::ui::ActionButton newSample_;
  Reload reload_ = Reload::none;
  fw::Subscription locations_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
