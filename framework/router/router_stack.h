#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "router/route_match.h"
#include "router/route_page.h"

namespace fw {

// The navigation state: the root navigator's stack and, while a shell page is on it, one
// stack per shell branch and the current branch. It takes matches that are already
// resolved (redirects done) and never builds anything.
//
// go(m):      the root stack becomes the matched chain; a match inside a shell makes the
//             root [shell] (the shell page kept when it was there) and the branch's stack
//             the chain, leaving the other branches as they were. Leading pages equal to
//             the pages already there (same route and location, no extra) keep their keys.
// push(m):    one page on top: on the root, or for a branch route on that branch's stack,
//             which becomes current (pages above the shell are dropped so it shows).
// pop():      removes the top page, never the last one.
// replace(m): the top page swapped for m's page when both belong to the same navigator;
//             otherwise the same as go(m).
// pushDetached(name, builder): a page outside the route table on top of the root stack
//             (a full-screen page above the shell); the location stays that of the
//             routed page below it.
// Branch stacks exist only while a shell page is on the root stack.
class RouterStack {
 public:
  explicit RouterStack(std::size_t branchCount);

  void go(const RouteMatch& match);
  void push(const RouteMatch& match);
  bool pop();
  void replace(const RouteMatch& match);
  // Throws std::invalid_argument for an empty builder.
  void pushDetached(std::string_view name, PageBuilder builder);
  // Shows a branch with the stack it has. Throws std::logic_error when there is no shell
  // page or the branch was never opened (an empty stack), std::out_of_range for an
  // unknown branch.
  void showBranch(std::size_t index);

  bool canPop() const;
  bool empty() const { return root_.empty(); }
  // The page in view: the current branch's top while the shell is on top of the root
  // stack, else the root's top. Throws std::logic_error before the first go().
  const RoutePage& top() const;
  // The topmost page that came from the route table (detached pages passed over); its
  // match is the router's location.
  const RoutePage& routedTop() const;
  const RouteMatch& current() const { return routedTop().match; }

  const std::vector<RoutePage>& root() const { return root_; }
  // Throws std::out_of_range for an unknown branch.
  const std::vector<RoutePage>& branch(std::size_t index) const;
  std::size_t branchCount() const { return branches_.size(); }
  // The current branch while a shell page is on the root stack.
  std::optional<std::size_t> currentBranch() const;
  bool shellOnTop() const;

 private:
  RoutePage makePage(RoutePage::Kind kind, RouteMatch match);
  std::vector<RoutePage> chainPages(const RouteMatch& match, const std::vector<RoutePage>& previous);
  RoutePage leafPage(const RouteMatch& match);
  std::optional<std::size_t> shellIndex() const;
  void clearBranches();
  void goBranch(const RouteMatch& match);
  std::vector<RoutePage>& branchAt(std::size_t index);

  std::vector<RoutePage> root_;
  std::vector<std::vector<RoutePage>> branches_;
  std::size_t current_ = 0;
  std::uint64_t nextKey_ = 1;
};

}  // namespace fw
