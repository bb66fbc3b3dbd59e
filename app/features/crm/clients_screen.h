#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/crm/crm_client.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/clients": the clients' work queue, whoever waited longest on top.
// Each trimmed search text is its own list and request, asked for as it is typed. The
// follow-ups button (shown once the open count is known) narrows the list on the desktop
// to the clients with a follow-up. Without CRM access, or on a 403, the locked view.
// Widget names: crm-clients-screen, crm-clients-bar, crm-open-filter, crm-refresh,
// crm-search, crm-clients-list, crm-clients-intro, crm-row-<id> around each
// crm-client-<id>.
class ClientsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  ClientsScreen(fw::ProviderContainer& container, fw::Router& router);

  Gtk::Entry& searchField() { return search_; }
  Gtk::Button& filterButton() { return filter_; }
  fw::ui::IconButton& refreshButton() { return refresh_; }
  bool filterOn() const { return filterOn_; }
  ViewSlot& body() { return body_; }

  // Drops every cached search and the open count, then waits for the list in view.
  static fw::Task<void> refresh(ClientsScreen* self);

 private:
  void build();
  void buildList(const std::string& query);
  void openRecord(const CrmClient& client);
  void openLog(const CrmClient& client);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::Button filter_;
  Gtk::Box filterRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::Icon filterIcon_;
  Gtk::Label filterCount_;
  fw::ui::IconButton refresh_;
  Gtk::Entry search_;
  ViewSlot body_;
  bool filterOn_ = false;
  std::optional<std::string> orgId_;
  std::string query_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
