#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "router/route_pattern.h"
#include "router/shell_branch.h"

namespace Gtk {
class Widget;
}

namespace fw {

class Router;
struct RouteMatch;

// Makes a page's widget. Returns a widget from Gtk::make_managed that has no parent yet
// (never a value member of something else): the router's view adopts it and destroys it
// when the page leaves its stack. The view calls show() on the widget only; showing its
// children is the page's own business.
using PageBuilder = std::function<Gtk::Widget*(Router& router, const RouteMatch& match)>;

// Hands a page already shown the navigation that changed only its query, in place of a
// new page: the page keeps its own state (filters, tab, scroll).
using QueryUpdate = std::function<void(Gtk::Widget& page, const RouteMatch& match)>;

// A route's own redirect: a location to go to instead, or none to stay.
using RouteRedirect = std::function<std::optional<std::string>(const RouteMatch& match)>;

// Makes the frame around a shell's branches (the tab bar), a managed widget like a page's,
// once each time the shell opens. `body` shows the current branch's top page; the frame
// must place it inside the widget it returns (or return `body` itself). The frame reads
// the branch from Router::currentBranch(), hears of changes through
// Router::locationChanges(), and switches branch with Router::selectBranch().
using ShellBuilder = std::function<Gtk::Widget*(Router& router, Gtk::Widget& body)>;

// A node of the route tree: either a page route (path pattern, builder and/or redirect,
// child routes whose paths are relative to it) or a shell route whose branches keep their
// own page stacks. Routes are values; the router's tree owns them once built.
class Route {
 public:
  static Route page(std::string_view path, PageBuilder builder, std::vector<Route> children = {});
  // A route that only forwards: its redirect must send every navigation elsewhere.
  static Route redirecting(std::string_view path, RouteRedirect redirect, std::vector<Route> children = {});
  static Route shell(std::vector<ShellBranch> branches, ShellBuilder builder = {});

  // A name by which Router::locationOf() builds this route's location.
  Route named(std::string name) &&;
  // A redirect checked before the page is built (a route may have both).
  Route withRedirect(RouteRedirect redirect) &&;
  // A navigation to the page at the same path with another query updates it in place.
  Route updatedOnQuery(QueryUpdate update) &&;

  bool isShell() const { return shell_; }
  const RoutePattern& pattern() const { return pattern_; }
  const std::string& name() const { return name_; }
  const PageBuilder& builder() const { return builder_; }
  const RouteRedirect& redirect() const { return redirect_; }
  const QueryUpdate& queryUpdate() const { return queryUpdate_; }
  const ShellBuilder& shellBuilder() const { return shellBuilder_; }
  const std::vector<Route>& children() const { return children_; }
  const std::vector<ShellBranch>& branches() const { return branches_; }

 private:
  explicit Route(std::string_view path) : pattern_(path) {}

  bool shell_ = false;
  RoutePattern pattern_;
  std::string name_;
  PageBuilder builder_;
  RouteRedirect redirect_;
  QueryUpdate queryUpdate_;
  ShellBuilder shellBuilder_;
  std::vector<Route> children_;
  std::vector<ShellBranch> branches_;
};

}  // namespace fw
