/*
 * Builds the tab bar from the locale, the user's route access and the chat unread total, and keeps
 * its selection in step with the router's branch. The constructor runs build() once and ref_ runs
 * it again; each pass works out the visible branches, then replaces or relabels the bar. Taps
 * travel the other way: go() asks the router to switch, then reads the branch back. Branch numbers
 * index kTabs while positions index visible_, and the two can differ once a tab is left out.
 */
#include "shell/shell/app_shell.h"

#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/navigation_bar.h>
#include <ui/window_host.h>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/profile/client_app.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_guard.h"
#include "shell/shell/chat_tab_unread_badge.h"

namespace app {

namespace {

// An entry's index in kTabs is the branch number given to the router, so reordering entries
// changes which branch a tab opens. The label is a translation key resolved through tr.
struct Tab {
  const char* route;
  const char* key;
  const char* label;
  fw::ui::NavigationIcon icon;  // outlined while not selected, filled when selected
};

// In branch order.
constexpr std::array<Tab, 4> kTabs{{
    {"/home", "tab-home", "tabHome", {fw::ui::lucide::house, fw::ui::lucide::house}},
    {"/map", "tab-map", "tabMap", {fw::ui::lucide::map, fw::ui::lucide::map}},
    {"/chat", "tab-chat", "tabChat", {fw::ui::lucide::messagesSquare, fw::ui::lucide::messagesSquare}},
    {"/more", "tab-more", "tabMore", {fw::ui::lucide::menu, fw::ui::lucide::layoutGrid}},
}};

// Index of "/chat" in kTabs; it has to move with that entry.
constexpr std::size_t kChatBranch = 2;

bool isRootRoute(std::string_view route) {
  const auto& roots = specFor(buildProfile()).rootRoutes;
  return std::find(roots.begin(), roots.end(), route) != roots.end();
}

// What the tabs depend on: whether the memberships are there and which keys are held.
struct TabAccess {
  bool loaded = false;
  std::vector<std::string> heldKeys;
  bool operator==(const TabAccess&) const = default;
};

}  // namespace

AppShell::AppShell(fw::ProviderContainer& container, fw::Router& router, Gtk::Widget& body)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      ref_(container, [this] { build(); }),
      banner_(container),
      lifecycle_(*this) {
  set_name("app-shell");
  body.set_vexpand(true);
  pack_start(body, Gtk::PACK_EXPAND_WIDGET);
  pack_start(banner_, Gtk::PACK_SHRINK);
  pack_start(barSlot_, Gtk::PACK_SHRINK);
  body.show();
  banner_.show();
  barSlot_.show();
  // A location change may arrive before the first build, which is why showCurrentBranch checks
  // bar_ for null.
  location_ = router_.locationChanges().subscribe([this](const fw::RouteMatch&) { showCurrentBranch(); });
  lifecycle_.signalResumed().connect(sigc::mem_fun(*this, &AppShell::refreshUnread));
  ref_.rebuild();
}

void AppShell::build() {
  const std::string language = ref_.watch(localeProvider);
  const TabAccess tabs = ref_.watch(routeAccessProvider, [](const RouteAccess& access) {
    return TabAccess{access.membershipsLoaded, access.heldKeys};
  });
  // The guard gets only the held keys; whether the memberships are loaded is tested separately
  // below.
  RouteAccess access;
  access.heldKeys = tabs.heldKeys;
  const RouteGuard guard(std::move(access));

  std::vector<std::size_t> visible;
  // Until the memberships are loaded, every root route of the build profile gets a tab; afterwards
  // the guard must allow it too. If only "/map" is refused, visible becomes {0, 2, 3}.
  for (std::size_t b = 0; b < kTabs.size(); ++b)
    if (isRootRoute(kTabs[b].route) && (!tabs.loaded || guard.routeAllowed(kTabs[b].route))) visible.push_back(b);

  int unread = 0;
  if (isRootRoute("/chat") && guard.routeAllowed("/chat")) {
    // The cap is applied in 64 bits before narrowing, so a total of 5000000000 becomes 1000000
    // instead of overflowing int.
    unread = static_cast<int>(std::min<std::int64_t>(ref_.watch(chatUnreadCountProvider), 1000000));
  }

  // The bar is replaced only when the set of tabs changes; visible_ is assigned first because
  // rebuildBar reads it.
  if (!bar_ || visible != visible_) {
    visible_ = std::move(visible);
    rebuildBar(language);
  } else {
    relabel(language);
  }
  // Badges go by position, not branch: with visible_ {0, 2, 3} the chat badge is at 1.
  const auto chat = std::find(visible_.begin(), visible_.end(), kChatBranch);
  if (chat != visible_.end())
    ChatTabUnreadBadge::apply(bar_->badge(static_cast<int>(chat - visible_.begin())), unread, language);
  showCurrentBranch();
}

void AppShell::rebuildBar(const std::string& language) {
  if (bar_) barSlot_.remove(*bar_);  // a managed widget: removing it destroys it
  bar_ = Gtk::make_managed<fw::ui::NavigationBar>(kTabBarKey);
  bar_->set_size_request(-1, kTabBarHeight);
  bar_->setMaxTextScale(kMaxTextScale);
  bar_->setBadgeOffset(ChatTabUnreadBadge::kOffset);
  for (std::size_t branch : visible_)
    bar_->addItem(kTabs[branch].key, kTabs[branch].icon, tr(kTabs[branch].label, language));
  bar_->signalSelected().connect(sigc::mem_fun(*this, &AppShell::go));
  bar_->signalReselected().connect(sigc::mem_fun(*this, &AppShell::go));
  barSlot_.pack_start(*bar_, Gtk::PACK_SHRINK);
  // With fewer than two tabs the bar still exists but is hidden, so the other methods can use bar_
  // without regard to shown_.
  shown_ = visible_.size() >= 2;
  bar_->set_visible(shown_);
  keepMessagesAboveTheTabs();
}

void AppShell::on_map() {
  Gtk::Box::on_map();
  // A bar built before the shell was mapped could not set the clearance, so it is set here, once
  // the base call has marked the widget mapped.
  keepMessagesAboveTheTabs();
}

void AppShell::on_unmap() {
  // The clearance belongs to the window and would otherwise outlast the shell's time on screen.
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().setBottomClearance(0);
  Gtk::Box::on_unmap();
}

void AppShell::keepMessagesAboveTheTabs() {
  if (!get_mapped()) return;
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().setBottomClearance(shown_ ? kTabBarHeight : 0);
}

void AppShell::relabel(const std::string& language) {
  for (std::size_t i = 0; i < visible_.size(); ++i)
    bar_->setLabel(static_cast<int>(i), tr(kTabs[visible_[i]].label, language));
}

void AppShell::showCurrentBranch() {
  if (!bar_) return;
  const auto current = router_.currentBranch();
  // Position 0 is the fallback when the router reports no branch or one without a tab.
  int position = 0;
  if (current) {
    auto it = std::find(visible_.begin(), visible_.end(), *current);
    if (it != visible_.end()) position = static_cast<int>(it - visible_.begin());
  }
  bar_->select(position);
}

void AppShell::go(int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= visible_.size()) return;
  try {
    // Turns the tab position back into a branch: with visible_ {0, 2, 3}, position 1 selects
    // branch 2.
    router_.selectBranch(visible_[static_cast<std::size_t>(position)]);
  } catch (const std::exception& e) {
    fw::debugLog("shell: ", e.what());
  }
  // A tab that the redirect turns away leaves the selection where the router is.
  showCurrentBranch();
}

void AppShell::refreshUnread() {
  auto orgId = container_.read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return;
  reloadConversations(container_, *orgId);
}

}  // namespace app
