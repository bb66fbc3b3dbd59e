#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/crm/crm_client.h"
#include "features/crm/crm_list_screen.h"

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
class ClientsScreen : public CrmListScreen {
 public:
  // The container and the router must outlive the screen.
  ClientsScreen(fw::ProviderContainer& container, fw::Router& router);

  Gtk::Button& filterButton() { return filter_; }
  bool filterOn() const { return filterOn_; }
  ViewSlot& body() { return body_; }

  // Drops every cached search and the open count, then waits for the list in view.
  static fw::Task<void> reload(ClientsScreen* self);

 private:
  void buildContent(const std::string& language) override;
  void showFilter(const std::string& language);
  void buildList(const std::string& language);
  void refresh() override;
  void openRecord(const CrmClient& client);
  void openLog(const CrmClient& client);

  Gtk::Button filter_;
  Gtk::Box filterRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::Icon filterIcon_;
  Gtk::Label filterCount_;
  bool filterOn_ = false;
  std::optional<std::string> orgId_;
  std::string query_;
};

}  // namespace app
