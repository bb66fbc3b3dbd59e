#pragma once

#include <async/broadcast.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <cstddef>
#include <string>
#include <vector>

#include "features/sync/sync_banner.h"
#include "navigation/window/window_lifecycle.h"

namespace fw {
class Router;
}
namespace fw::ui {
class NavigationBar;
}

namespace app {

// The frame around the four branches of the navigation shell: the current branch's
// pages, then the synchronisation banner, then the tab bar with one tab per branch that
// the user may open (shown only with at least two), each with its label and an icon that
// is outlined while the tab is not selected and filled while it is. The chat tab carries
// the unread total; it is loaded again each time the application comes back to the
// foreground.
class AppShell : public Gtk::Box {
 public:
  static constexpr const char* kTabBarKey = "app-shell-tabs";
  static constexpr int kTabBarHeight = 74;
  // However large the desktop's text scale factor, the tab labels keep to this one.
  static constexpr double kMaxTextScale = 1.3;

  // `body` shows the current branch's top page; the router must outlive the shell.
  AppShell(fw::ProviderContainer& container, fw::Router& router, Gtk::Widget& body);

  // The branches whose tabs are shown, in tab order.
  const std::vector<std::size_t>& visibleBranches() const { return visible_; }
  // The tab bar; null while fewer than two tabs show.
  fw::ui::NavigationBar* tabBar() const { return shown_ ? bar_ : nullptr; }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void build();
  // Keeps the window's messages above the tab bar while it shows, so that they cover no tab.
  void keepMessagesAboveTheTabs();
  void rebuildBar(const std::string& language);
  void relabel(const std::string& language);
  void showCurrentBranch();
  void go(int position);
  void refreshUnread();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::WidgetRef ref_;
  SyncBanner banner_;
  Gtk::Box barSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::NavigationBar* bar_ = nullptr;
  bool shown_ = false;
  std::vector<std::size_t> visible_;
  fw::Subscription location_;
  WindowLifecycle lifecycle_;
};

}  // namespace app
