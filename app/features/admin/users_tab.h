#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/searchentry.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/admin/admin_user.h"
#include "data/admin/users_query.h"
#include "features/admin/choice_chips.h"

namespace app {

// The members of one organisation, 25 at a time, with a search and a status filter.
// Widget names: users-tab, users-search, users-filter-<all|active|suspended|deactivated>,
// user-<id>, load-more-row.
class UsersTab : public Gtk::Box {
 public:
  // The container must outlive the tab.
  UsersTab(fw::ProviderContainer& container, std::string orgId);

  UsersQuery page(int n) const { return UsersQuery{orgId_, search_, status_, n}; }
  int pages() const { return pages_; }
  // Reloads every page shown and completes when page 1 has come back (or failed). The
  // tab is touched only before the wait.
  static fw::Task<void> refresh(UsersTab* self);

 private:
  void build();
  void setFilter(std::optional<std::string> status);
  void openUser(const AdminUser& user);

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string search_;
  std::optional<std::string> status_;
  int pages_ = 1;
  Gtk::SearchEntry searchField_;
  ChoiceChips chips_;
  ViewSlot list_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
