#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

#include <optional>
#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/sites": the company sites in one tab, the customers' pour sites in
// pages of 50 in the other, both filtered by one search field. The field's text applies
// whenever the screen rebuilds (Enter, its clear button, a change of tab, new data), not
// while it is typed. Without an organisation the body says so.
// Widget names: sites-screen, sites-bar, sites-tabs, sites-tab-company, sites-tab-pour,
// sites-search, sites-company-list, sites-pour-list, site-card-<id>, load-more-row,
// sites-add (only with "sites.manage" and an organisation).
class SitesScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  SitesScreen(fw::ProviderContainer& container, fw::Router& router);
  ~SitesScreen() override;

  fw::ui::Tabs& tabs() { return tabs_; }
  Gtk::Entry& searchField() { return search_; }
  int pourPages() const { return pourPages_; }
  fw::ui::ActionButton& addButton() { return add_; }

  // The create sheet of the tab in view, as the add button opens it.
  void addSite();

  // Pull-to-refresh of each tab: completes when the first page's new value is there (or
  // failed). The construction tab goes back to its first page and every page reloads.
  static fw::Task<void> refreshCompany(SitesScreen* self);
  static fw::Task<void> refreshPour(SitesScreen* self);

 private:
  void build();
  void buildCompany(const std::string& orgId, const std::string& query, bool searched, const std::string& language);
  void buildPour(const std::string& orgId, const std::string& query, bool searched, const std::string& language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::Tabs tabs_{"sites-tabs"};
  Gtk::Entry search_;
  Gtk::Overlay overlay_;
  Gtk::Stack body_;
  fw::ui::ActionButton add_;
  ViewSlot noOrg_;
  ViewSlot company_;
  ViewSlot pour_;
  std::optional<std::string> orgId_;
  int pourPages_ = 1;
  sigc::connection tabChange_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
