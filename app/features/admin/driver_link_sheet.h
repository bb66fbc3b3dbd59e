#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <gtkmm/searchentry.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/snack_bar_host.h>

#include <string>

#include "components/ops_sheet.h"
#include "components/view_slot.h"
#include "data/admin/admin_user.h"
#include "data/fleet/driver.h"

namespace app {

// Links an account to a driver record of the organisation: offers the drivers without
// an account, likely matches first, or creates a driver for the account. Widget names:
// driver-link-search, driver-option-<id>, driver-new; the confirmation's button
// driver-link-confirm; the name dialog's driver-new-name and driver-new-confirm.
class DriverLinkSheet : public OpsSheet {
 public:
  // The container must outlive the sheet.
  DriverLinkSheet(fw::ProviderContainer& container, std::string orgId, AdminUser user);

 private:
  void build();
  Gtk::Widget& optionRow(const Driver& driver, const std::string& language);
  void finish(fw::ui::SnackBarHost* bar, const std::string& language);
  void fail(fw::ui::SnackBarHost* bar, const std::string& language, const std::exception_ptr& error);
  static fw::Task<void> link(DriverLinkSheet* self, fw::LifetimeToken alive, Driver driver);
  static fw::Task<void> createNew(DriverLinkSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string orgId_;
  AdminUser user_;
  bool busy_ = false;
  std::string language_ = "en";
  Gtk::Label email_;
  Gtk::SearchEntry search_;
  ViewSlot options_;
  fw::ui::ActionButton createButton_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
