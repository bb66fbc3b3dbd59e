#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/switch_row.h>
#include <ui/tabs.h>

#include <memory>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "components/async_list_section.h"
#include "data/concrete/domain/concrete_plan.h"

namespace fw {
class Router;
namespace ui {
class AppBar;
}
}  // namespace fw

namespace app {

// The planners' reference lists, pushed from the plan screen: the organisation's
// customers (deleted from here), its concrete mixes (added, retired, reactivated, the
// retired ones listed only with the switch) and the customers whose profile lacks
// information. Without the catalogue right the body is RoleLockedView on every tab;
// without "crm.manage" the follow-up tab is. Every write refreshes its list whether or
// not it succeeded. Widget names: concrete-catalogue, catalogue-bar, catalogue-tabs,
// catalogue-tab-customers, catalogue-tab-mixes, catalogue-tab-followup,
// catalogue-customers, catalogue-mixes, catalogue-show-retired, catalogue-mix-add,
// catalogue-followup, customer-card-<id>, customer-delete-<id>, mix-card-<id>,
// mix-retire-<id>, mix-reactivate-<id>, followup-card-<n>, followup-retry,
// followup-loading, followup-empty.
// A mix's title: its name, or its code, " · " and its name when it has a code of its own.
std::string mixTitle(const NamedRef& mix);

class ConcreteCatalogueScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ConcreteCatalogueScreen(fw::ProviderContainer& container, fw::Router& router);
  ~ConcreteCatalogueScreen() override;

  fw::ui::Tabs& tabs() { return tabs_; }
  fw::ui::SwitchRow& showRetired() { return showRetired_; }

  static fw::Task<void> deleteCustomer(ConcreteCatalogueScreen* self, NamedRef customer);
  static fw::Task<void> retireMix(ConcreteCatalogueScreen* self, NamedRef mix);
  static fw::Task<void> reactivateMix(ConcreteCatalogueScreen* self, NamedRef mix);
  static fw::Task<void> newMix(ConcreteCatalogueScreen* self);

 private:
  void build();
  void buildCustomers();
  void buildMixes(const std::string& language);
  void buildFollowUp();
  // The list's section in its slot: made on the first build, given each new value after.
  void showList(AsyncListSection<NamedRef>*& section, ViewSlot& slot,
                const fw::AsyncValue<std::vector<NamedRef>>& value, std::function<void()> retry, const char* emptyKey,
                AsyncListSection<NamedRef>::Builder build);
  // The rows as the rights and language of the last build allow.
  Gtk::Widget& customerRows(const std::vector<NamedRef>& customers);
  Gtk::Widget& mixRows(const std::vector<NamedRef>& mixes);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  fw::ui::Tabs tabs_{"catalogue-tabs"};
  Gtk::Stack body_;
  ViewSlot locked_;
  ViewSlot customers_;
  Gtk::Box mixesPage_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::ui::SwitchRow showRetired_;
  ViewSlot mixAdd_;
  ViewSlot mixes_;
  ViewSlot followUp_;
  AsyncListSection<NamedRef>* customerList_ = nullptr;  // managed, in customers_
  AsyncListSection<NamedRef>* mixList_ = nullptr;       // managed, in mixes_
  std::string orgId_;
  std::string language_;
  bool canManage_ = false;
  sigc::connection tabChange_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
