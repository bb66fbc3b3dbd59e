#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "async/broadcast.h"
#include "router/navigator_view.h"
#include "router/route.h"
#include "router/router.h"

namespace Gtk {
class Stack;
}

namespace fw {

// Shows a router: the root navigator's top page, and for the shell the frame made by the
// shell route's builder around a body that shows the current branch's top page. Each
// page's widget comes from its route's builder (a managed widget, see PageBuilder) when
// the page first comes into view, stays while the page is in a stack, and is released
// when the page leaves. A builder that throws or returns nothing gets the error page in
// its place, with the reason. The router must outlive the view.
class RouterView : public Gtk::Box {
 public:
  // `errorBuilder` makes the error page (match.error says why); none gives a plain one.
  explicit RouterView(Router& router, PageBuilder errorBuilder = {});
  ~RouterView() override;
  RouterView(const RouterView&) = delete;
  RouterView& operator=(const RouterView&) = delete;

  // The widget built for a page of the router's stack, or nullptr when it has none.
  Gtk::Widget* pageWidget(std::uint64_t key) const;
  // The widget of the page in view (Router::stack().top()).
  Gtk::Widget* visiblePage() const;

 private:
  struct ShellFrame;

  void sync();
  void syncOnce();
  void syncBranches();
  Gtk::Widget* buildRootPage(const RoutePage& page);
  Gtk::Widget* buildPage(const RoutePage& page);
  Gtk::Widget* buildDetached(const RoutePage& page);
  Gtk::Widget* buildShell(const RoutePage& page);
  Gtk::Widget* buildError(const RouteMatch& match);
  Gtk::Widget* failedPage(const RouteMatch& match, const std::string& reason);

  Router& router_;
  PageBuilder errorBuilder_;
  NavigatorView root_;
  std::unique_ptr<ShellFrame> shell_;
  Subscription stackSubscription_;
  bool syncing_ = false;
  bool dirty_ = false;
};

}  // namespace fw
