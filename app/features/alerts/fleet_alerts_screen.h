#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>
#include <state/scoped_connection.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/tabs.h>

#include <functional>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "features/alerts/alert_rules_tab.h"
#include "data/alerts/alert_feed_query.h"
#include "data/alerts/fleet_alert_entry.h"

namespace fw {
class Router;
}

namespace app {

// One fleet alert in the feed: its title (or "Fleet alerts"), its pending badge, its
// severity chip, the subject and rule lines, the time and status chip, and the compact
// paper button. The part above the paper button is one tap target. Widget names:
// alert-card-<id>, alert-card-open-<id>, alert-card-title, alert-card-details,
// alert-card-time.
class AlertCard : public Gtk::Box {
 public:
  // The container and the router must outlive the card.
  AlertCard(fw::ProviderContainer& container, fw::Router& router, const FleetAlertEntry& alert,
            std::function<void()> onTap);

 private:
  Gtk::Button open_;
  fw::WidgetRef ref_;
};

// The feed of the fleet alerts screen: a row of severity chips and a row of status chips
// ("All" clears, a value chip tapped again stays), then the first page of the filtered
// feed as cards, with "n / total" below when the page holds fewer than the total; pulled
// down it reloads. Widget names: alert-feed-tab, alert-feed-sev-<wire|all>,
// alert-feed-status-<wire|all>, alert-feed-list, alert-feed-count.
class AlertFeedTab : public Gtk::Box {
 public:
  using QueryChange = std::function<void(AlertFeedQuery)>;

  // The container and the router must outlive the tab.
  AlertFeedTab(fw::ProviderContainer& container, fw::Router& router, QueryChange onChange);

  void setSource(std::optional<std::string> orgId, AlertFeedQuery query);
  static fw::Task<void> refresh(AlertFeedTab* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  QueryChange onChange_;
  std::optional<std::string> orgId_;
  AlertFeedQuery query_;
  ViewSlot chips_;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The screen of "/more/alerts": the organisation's alert feed and its alert rules in two
// tabs, the add button of a new rule on the rules tab for a manager, and the sheet of the
// alert that an alert tap names ("alertId"), opened once after the first frame. Without an
// organisation the body says so. Widget names: fleet-alerts-screen, fleet-alerts-bar,
// fleet-alerts-tabs, fleet-alerts-tab-feed, fleet-alerts-tab-rules, fleet-alerts-add.
class FleetAlertsScreen : public Gtk::Overlay {
 public:
  // The container and the router must outlive the screen.
  FleetAlertsScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> alertId);
  ~FleetAlertsScreen() override;

  // The alert the route names now: its sheet opens after the current frame when the id
  // is not empty and differs from the one given before.
  void setAlertId(std::optional<std::string> alertId);

  fw::ui::Tabs& tabs() { return tabs_; }
  const AlertFeedQuery& query() const { return query_; }

 private:
  void build();
  void openTappedAlert(std::string alertId);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::AppBar bar_;
  fw::ui::Tabs tabs_{"fleet-alerts-tabs"};
  Gtk::Stack body_;
  ViewSlot noOrg_;
  AlertFeedTab feed_;
  AlertRulesTab rules_;
  fw::ui::ActionButton add_;
  AlertFeedQuery query_;
  std::optional<std::string> orgId_;
  bool canManage_ = false;
  std::optional<std::string> alertId_;
  sigc::connection tabChange_;
  fw::ScopedConnection afterFrame_;
  fw::WidgetRef ref_;
};

}  // namespace app
