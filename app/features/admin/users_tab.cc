/*
 * Lists an organisation's users with a search, a status filter and further pages on demand. The
 * search text, status_ and pages_ make up the query: a handler changes them and calls build(),
 * which watches the pages from 1 to pages_ and redraws the list. Pressing a card opens a
 * UserSheet, whose callback leads back to refresh(). That invalidates the pages, and the watches
 * in build() pick up the new data.
 */
#include "features/admin/users_tab.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/role_aware_error.h"
#include "components/show_ops_sheet.h"
#include "components/watch_pages.h"
#include "data/admin/admin_providers.h"
#include "data/admin/role_labels.h"
#include "data/provider_future.h"
#include "features/admin/user_card.h"
#include "features/admin/user_sheet.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

// The order must match the chip names given to chips_ in the constructor, because a pressed chip's
// index selects the entry here. The empty entry means no filter.
const std::array<std::optional<std::string>, 4> kFilters{std::nullopt, "active", "suspended", "deactivated"};

fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

// Gives openUser() a task to return when the tab no longer exists.
fw::Task<void> nothingToDo() { co_return; }

}  // namespace

UsersTab::UsersTab(fw::ProviderContainer& container, std::string orgId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      orgId_(std::move(orgId)),
      chips_({"users-filter-all", "users-filter-active", "users-filter-suspended", "users-filter-deactivated"}),
      ref_(container, [this] { build(); }) {
  set_name("users-tab");
  searchField_.set_name("users-search");
  searchField_.set_margin_start(16);
  searchField_.set_margin_end(16);
  searchField_.set_margin_top(8);
  // The search starts on Enter, not while typing. pages_ goes back to 1 because it counted pages
  // of the previous query.
  searchField_.signal_activate().connect([this] {
    search_ = fw::trimmedText(searchField_.get_text().raw());
    pages_ = 1;
    build();
  });
  chips_.set_margin_start(16);
  chips_.signalPressed().connect([this](int index) { setFilter(kFilters.at(static_cast<std::size_t>(index))); });
  pack_start(searchField_, Gtk::PACK_SHRINK);
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(list_, Gtk::PACK_EXPAND_WIDGET);
  searchField_.show();
  chips_.show();
  list_.show();
  ref_.rebuild();
}

// Starts the new filter at page 1: with three pages of all users open, choosing suspended asks for
// one page of suspended users.
void UsersTab::setFilter(std::optional<std::string> status) {
  status_ = std::move(status);
  pages_ = 1;
  build();
}

void UsersTab::build() {
  const std::string language = ref_.watch(localeProvider);
  searchField_.set_placeholder_text(tr("usersSearch", language));
  for (std::size_t i = 0; i < kFilters.size(); ++i) {
    const int index = static_cast<int>(i);
    chips_.setLabel(index, kFilters[i] ? accountStatusLabel(language, *kFilters[i]) : tr("usersFilterAll", language));
    // Two empty optionals compare equal, so the chip for all users is chosen when no status is
    // set.
    if (kFilters[i] == status_) chips_.setChosen(index);
  }
  const auto labels = ref_.watch(roleLabelSourceProvider(orgId_));
  const auto paged = watchPages<AdminUser>(UsersQuery::kPageSize, pages_,
                                           [this](int n) { return ref_.watch(adminUsersPageProvider(page(n))); });
  // The first page decides the view. Its error is tested before its value, so an error is shown
  // even if a value is also present; then come loading, an empty result and the list.
  if (paged.firstPage.hasError()) {
    return list_.display(*Gtk::make_managed<RoleAwareError>(container_, paged.firstPage.exception(),
                                                            [this] { fw::spawn(refresh(this), "users: "); }));
  }
  if (!paged.firstPage.hasValue()) return list_.display(*Gtk::make_managed<LiveLoading>(container_));
  if (paged.rows.empty()) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "usersEmpty"));
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  for (const auto& user : paged.rows) {
    std::string roles;
    for (const auto& code : user.rolesIn(orgId_)) {
      if (!roles.empty()) roles += " · ";
      roles += roleLabelFor(language, code, labels);
    }
    auto& card = *Gtk::make_managed<UserCard>(user, roles, accountStatusLabel(language, user.accountStatus));
    // The closure keeps its own copy of the user, because paged ends with this build.
    card.signal_clicked().connect([this, user] { openUser(user); });
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  // The row also stays while a further page is loading. Pressing it raises pages_, say from 1 to
  // 2, and the build that follows watches both pages.
  if (paged.hasMore || paged.loadingMore) {
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container_, paged,
                                                      [this] {
                                                        ++pages_;
                                                        build();
                                                      }),
                      Gtk::PACK_SHRINK);
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  list_.display(scroller);
}

fw::Task<void> UsersTab::refresh(UsersTab* self) {
  fw::ProviderContainer* container = &self->container_;
  // With pages_ at 3, pages 1, 2 and 3 are invalidated, but only page 1 is awaited below. The
  // query and the container pointer are taken now, so nothing is read from self after the wait.
  for (int n = 1; n <= self->pages_; ++n) container->invalidate(adminUsersPageProvider(self->page(n)));
  const UsersQuery first = self->page(1);
  try {
    fw::Task<std::vector<AdminUser>> settled =
        awaitSettled(*container, adminUsersPageProvider(first), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // the list shows the failure through the state of page 1
    logUnlessCancelled("users: ", "the list was not refreshed", std::current_exception());
  }
}

void UsersTab::openUser(const AdminUser& user) {
  // The sheet may finish its change after this tab is gone, so the token is tested when the
  // callback is called. The lambda is no coroutine itself; it hands back a task that does not
  // depend on the lambda's captures.
  UserSheet::OnChanged changed = [this, alive = lifetime_.token()]() -> fw::Task<void> {
    return alive ? refresh(this) : nothingToDo();
  };
  // UserSheet takes the user by value, so the sheet does not depend on the card whose closure
  // supplied it, even if a reload replaces that card.
  auto& sheet = *Gtk::make_managed<UserSheet>(container_, orgId_, user, std::move(changed));
  fw::spawn(waitClosed(showOpsSheet(*this, sheet)), "user sheet: ");
}

}  // namespace app
