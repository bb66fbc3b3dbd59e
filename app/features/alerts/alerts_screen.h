#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "features/alerts/alerts_inbox_rows.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/alerts": the user's one inbox, newest first, merging the tracker's
// alerts page by page ("Load more"), the first page of the fleet alerts and the member's
// notifications, with an "Unread" tab. A user known to hold neither "alerts.read" nor
// "alerts.read_assigned" sees the notifications alone, in the server's order. A tap opens
// what a row speaks of. Pulled down it starts again from the first page.
// Widget names: alerts-screen, alerts-bar, alerts-settings, alerts-tab-all,
// alerts-tab-unread, alerts-separator, alerts-list, alerts-fleet-failed,
// alerts-fleet-retry, load-more-row, inbox-row-<gps|fleet|app>-<id>, inbox-row-title,
// inbox-row-subtitle, inbox-row-dot.
class AlertsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  AlertsScreen(fw::ProviderContainer& container, fw::Router& router);

  bool unreadOnly() const { return unreadOnly_; }
  const std::vector<std::optional<std::string>>& cursors() const { return cursors_; }

  // Back to the first page; every source reloads, and the wait ends when the first page,
  // the fleet alerts and the notifications are in (or one of them failed). With the
  // notifications alone, only they reload.
  static fw::Task<void> refresh(AlertsScreen* self);

 private:
  void build();
  void buildMerged(const std::string& language, const std::optional<std::string>& orgId);
  void buildAppOnly(const std::string& language, const std::optional<std::string>& orgId);
  void showRows(std::vector<InboxRow> rows, Gtk::Widget* first, Gtk::Widget* last, const std::string& language);
  Gtk::Widget& rowCard(const InboxRow& row, const std::string& language, const std::string& zone);
  InboxRow withAppOpen(InboxRow row, const AppNotification& notification);
  void selectTab(bool unreadOnly);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton settings_;
  ViewSlot tabs_;
  ViewSlot body_;
  bool unreadOnly_ = false;
  bool appOnly_ = false;
  std::vector<std::optional<std::string>> cursors_{std::nullopt};
  std::optional<std::string> orgId_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
