#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/navigation_bar.h>
#include <ui/segmented_choice.h>

#include <optional>
#include <string>
#include <vector>

#include "data/client/client_order.h"
#include "data/client/client_site.h"

namespace fw {
class Router;
}

namespace app {

// The customer's start screen at "/client": its orders (in progress or past, the ones in
// progress reloaded every 30 s while that list shows), its sites and its account, under a
// bar with the customer's and the plant's names.
// Widget names: client-home, client-home-bar, client-home-org, client-tabs (with
// client-tab-orders, client-tab-sites, client-tab-account), client-request-order,
// client-segment-active, client-segment-history, client-orders-loading,
// client-orders-error, client-orders-empty, client-order-<id>, client-sites-loading,
// client-sites-error, client-sites-empty, client-site-<id>, client-new-site,
// client-account-card, client-my-company, client-my-complaints, client-settings,
// client-security, client-sign-out.
class ClientPumpEntry;

class ClientHomeScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kRefresh{30'000};
  enum class Tab { orders = 0, sites = 1, account = 2 };

  // The container and the router must outlive the screen.
  ClientHomeScreen(fw::ProviderContainer& container, fw::Router& router);

  Tab tab() const { return tab_; }
  bool history() const { return history_; }
  void selectTab(Tab tab);
  void showHistory(bool history);

 private:
  void build();
  void buildOrders(const std::string& zone);
  void buildSites();
  void buildAccount();
  Gtk::Button* orderCard(const ClientOrder& order, const std::string& zone);
  Gtk::Widget* orderCardBody(const ClientOrder& order, const std::string& zone);
  Gtk::Widget* siteCard(const ClientSite& site);
  Gtk::Widget* row(const std::string& key, const std::string& title, const std::string& subtitle,
                   std::function<void()> action);
  void armTimer();
  void tick();
  void requestOrder();
  static fw::Task<void> requesting(ClientHomeScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> signingOut(ClientHomeScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  std::string zone_ = "Africa/Algiers";
  Tab tab_ = Tab::orders;
  bool history_ = false;
  std::string shownOrdersKey_;
  // The order cards shown, in their order, each with what it was filled from.
  struct ShownCard {
    Gtk::Button* button;
    std::string key;
  };
  std::vector<ShownCard> shownCards_;
  std::string shownSitesKey_;
  std::string shownAccountKey_;

  fw::ui::AppBar bar_;
  Gtk::Label org_;
  Gtk::Stack pages_;
  Gtk::ScrolledWindow ordersScroller_;
  Gtk::Box ordersPage_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box ordersTop_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::ActionButton requestOrder_;
  ClientPumpEntry* pumps_ = nullptr;
  fw::ui::SegmentedChoice segment_{"client-orders-segment"};
  Gtk::Box ordersList_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box sitesPage_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::ScrolledWindow sitesScroller_;
  Gtk::Box sitesList_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::ui::ActionButton newSite_;
  Gtk::ScrolledWindow accountScroller_;
  Gtk::Box accountPage_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::ui::NavigationBar tabs_{"client-tabs"};
  fw::Subscription timer_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
