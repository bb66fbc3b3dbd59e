#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "async/broadcast.h"
#include "router/route_query.h"
#include "router/route.h"
#include "router/route_match.h"
#include "router/route_resolver.h"
#include "router/route_tree.h"
#include "router/router_options.h"
#include "router/router_stack.h"

namespace fw {

// The application's one router: the route table, the redirect and the navigation state.
// It builds no widgets (RouterView does), so its rules are tested without a screen.
//
// Every navigation resolves its target through the redirects first; a failure of any
// kind (no route, a redirect chain too long, a redirect that throws) lands on the error
// page rather than reaching the caller as an exception. Listeners hear of every change of
// the page in view through locationChanges(); stackChanges() fires after every operation.
// Both fire after the state has changed, so a listener may navigate again; a change made
// while listeners are being told is told after them, so every listener hears every
// change in order and the last it hears is the state it is in.
class Router {
 public:
  // Throws std::invalid_argument when the route table is malformed.
  explicit Router(RouterOptions options);
  Router(const Router&) = delete;
  Router& operator=(const Router&) = delete;

  // Replaces the stack with the page chain of the target (see RouterStack).
  void go(std::string_view location, std::any extra = {});
  // Puts the target's page on top of the navigator that holds it.
  void push(std::string_view location, std::any extra = {});
  // Removes the top page; false (and nothing moves) on the last page.
  bool pop();
  bool canPop() const { return stack_.canPop(); }
  // Swaps the top page for the target's page.
  void replace(std::string_view location, std::any extra = {});
  // Puts a page that is not in the route table on the root navigator, above everything
  // (the shell included), built by `builder` with a match whose location is `name`. The
  // router's location stays where it is; pop() removes the page, any go() drops it.
  // Throws std::invalid_argument for an empty builder.
  void pushDetached(std::string_view name, PageBuilder builder);

  // What a tab does. Selecting the current branch (while the shell is in view) takes it
  // back to its initial location; another branch comes back with the stack it was left
  // with, or opens at its initial location on the first visit. Either way the redirect
  // judges the location first. Throws std::logic_error when no shell is open,
  // std::out_of_range for a branch the shell does not have.
  void selectBranch(std::size_t index);

  // Runs the redirect again on the current location, for when what it depends on has
  // changed (sign-in state, permissions). A location still allowed stays, stacks and
  // all; otherwise the router goes where the redirect sends it.
  void refresh();
  // Calls refresh() on every event of `signal` for as long as this router lives.
  template <class T>
  void refreshOn(Broadcast<T>& signal) {
    refreshSubscriptions_.push_back(signal.subscribe([this](const T&) { refresh(); }));
  }

  const RouteMatch& location() const { return stack_.current(); }
  std::optional<std::size_t> currentBranch() const { return stack_.currentBranch(); }
  const RouterStack& stack() const { return stack_; }
  const RouteTree& routes() const { return tree_; }
  std::string locationOf(std::string_view name, const PathParameters& params = {},
                         const RouteQuery& query = {}) const {
    return tree_.locationOf(name, params, query);
  }

  Broadcast<RouteMatch>& locationChanges() { return locationChanges_; }
  Broadcast<RouterStack>& stackChanges() { return stackChanges_; }

 private:
  template <class Operation>
  void change(Operation&& operation);

  RouteTree tree_;
  RouteResolver resolver_;
  RouterStack stack_;
  Broadcast<RouteMatch> locationChanges_;
  Broadcast<RouterStack> stackChanges_;
  std::vector<Subscription> refreshSubscriptions_;
  std::uint64_t toldKey_ = 0;  // the routed page that location listeners last heard of
  bool emitting_ = false;
  bool pending_ = false;
};

}  // namespace fw
