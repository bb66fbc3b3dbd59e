/*
 * Holds the navigation state as lists of pages: one for the root and one for each shell branch. A
 * page's identity is its key, so each operation decides whether to keep a page with its key or
 * make a new one. A branch target goes to its branch's list with a shell page on the root standing
 * for all branches; other targets and errors go to the root. When the shell page leaves, the
 * branch lists are emptied with it.
 */
#include "router/router_stack.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "router/route.h"

namespace fw {
namespace {

// A route updated on its query keeps its page across queries: its path is what counts.
bool keepsPageAcrossQuery(const RouteMatch& match) { return match.route() && match.route()->queryUpdate(); }

// Two pages are the same page when they show the same route at the same location and
// neither carries an extra (extras cannot be compared, so a page with one is always new).
bool samePage(const RoutePage& page, const RouteMatch& match) {
  const bool sameLocation = keepsPageAcrossQuery(match) ? page.match.location.path() == match.location.path()
                                                        : page.match.uri() == match.uri();
  return page.kind == RoutePage::Kind::page && page.match.route() == match.route() && sameLocation &&
         !page.match.location.extra().has_value() && !match.location.extra().has_value();
}

// Pushing the page on top again with another query updates it rather than stacking a twin.
bool updatesTop(std::vector<RoutePage>& stack, const RouteMatch& match) {
  // Emptiness is tested first because back() needs a page. Only the match is replaced, so the page
  // keeps its key.
  if (stack.empty() || !keepsPageAcrossQuery(match) || !samePage(stack.back(), match)) return false;
  stack.back().match = match;
  return true;
}

// Builds the match of an enclosing page from one step of a longer chain: for steps A, B, C and
// stepIndex 1 the new chain is A, B. The location comes from the step's path alone, so the
// target's extra stays with the last page and does not stop the outer ones from being reused.
RouteMatch outerMatch(const RouteMatch& match, std::size_t stepIndex) {
  const auto& step = match.chain[stepIndex];
  RouteMatch outer;
  outer.location = RouteLocation(step.path);
  outer.params = step.params;
  outer.chain.assign(match.chain.begin(), match.chain.begin() + static_cast<std::ptrdiff_t>(stepIndex) + 1);
  outer.branch = match.branch;
  return outer;
}

}  // namespace

RouterStack::RouterStack(std::size_t branchCount) : branches_(branchCount) {}

// Root and branches share this one counter, which starts at 1, so a key names one page across all
// stacks and 0 names none.
RoutePage RouterStack::makePage(RoutePage::Kind kind, RouteMatch match) {
  return RoutePage{nextKey_++, kind, std::move(match), {}};
}

RoutePage RouterStack::leafPage(const RouteMatch& match) {
  return makePage(match.isError() ? RoutePage::Kind::error : RoutePage::Kind::page, match);
}

// Reuses the leading run of equal pages and makes the rest new: with P, Q there before and a chain
// P, R, P keeps its key and R gets a fresh one. After the first difference nothing more is reused,
// even if a later page would match. The result is a separate vector, so a caller can pass the very
// stack it is about to overwrite.
std::vector<RoutePage> RouterStack::chainPages(const RouteMatch& match, const std::vector<RoutePage>& previous) {
  std::vector<RoutePage> pages;
  bool reusing = true;
  for (std::size_t i = 0; i < match.chain.size(); ++i) {
    if (match.chain[i].route->isShell()) continue;
    RouteMatch own = i + 1 == match.chain.size() ? match : outerMatch(match, i);
    // Counts pages, not steps, since shell steps are skipped: in a chain shell, X, Y the page X
    // has i = 1 but position 0.
    const std::size_t position = pages.size();
    reusing = reusing && position < previous.size() && samePage(previous[position], own);
    if (reusing) {
      pages.push_back(previous[position]);
      // The kept page learns its new query from its match (see NavigatorView::sync).
      if (keepsPageAcrossQuery(own)) pages.back().match = std::move(own);
    } else
      pages.push_back(makePage(RoutePage::Kind::page, std::move(own)));
  }
  return pages;
}

std::optional<std::size_t> RouterStack::shellIndex() const {
  for (std::size_t i = 0; i < root_.size(); ++i)
    if (root_[i].kind == RoutePage::Kind::shell) return i;
  return std::nullopt;
}

void RouterStack::clearBranches() {
  for (auto& b : branches_) b.clear();
  current_ = 0;
}

std::vector<RoutePage>& RouterStack::branchAt(std::size_t index) {
  if (index >= branches_.size()) throw std::out_of_range("The router has no shell branch " + std::to_string(index));
  return branches_[index];
}

void RouterStack::go(const RouteMatch& match) {
  if (match.isError()) {
    root_ = {leafPage(match)};
    clearBranches();
  } else if (match.branch) {
    goBranch(match);
  } else {
    root_ = chainPages(match, root_);
    clearBranches();
  }
}

void RouterStack::goBranch(const RouteMatch& match) {
  // Looked up before anything changes, so an unknown branch throws with the state intact.
  auto& stack = branchAt(*match.branch);
  const auto shell = shellIndex();
  // Copied out before root_ is overwritten. A kept shell page keeps its key, and with it its
  // identity, while the pages above and below it are dropped.
  RoutePage shellPage = shell ? root_[*shell] : makePage(RoutePage::Kind::shell, match);
  if (!shell) clearBranches();
  root_ = {std::move(shellPage)};
  stack = chainPages(match, stack);
  current_ = *match.branch;
}

void RouterStack::push(const RouteMatch& match) {
  if (match.isError() || !match.branch) {
    if (!updatesTop(root_, match)) root_.push_back(leafPage(match));
    return;
  }
  auto& stack = branchAt(*match.branch);
  if (const auto shell = shellIndex()) {
    // The + 1 spares the shell itself: in a root of A, shell, D the shell is at 1, erasing starts
    // at 2, and A, shell remain.
    root_.erase(root_.begin() + static_cast<std::ptrdiff_t>(*shell) + 1, root_.end());
  } else {
    clearBranches();
    // Unlike goBranch(), this leaves the pages below in place, so popping the shell returns to
    // them.
    root_.push_back(makePage(RoutePage::Kind::shell, match));
  }
  if (!updatesTop(stack, match)) stack.push_back(leafPage(match));
  current_ = *match.branch;
}

void RouterStack::pushDetached(std::string_view name, PageBuilder builder) {
  if (!builder) throw std::invalid_argument("A detached page needs a builder");
  // Guarantees a routed page below every detached one, which routedTop() relies on to find a
  // location.
  if (root_.empty()) throw std::logic_error("The router has not navigated yet");
  RouteMatch match;
  match.location = RouteLocation::parse(name);
  RoutePage page = makePage(RoutePage::Kind::detached, std::move(match));
  page.builder = std::move(builder);
  root_.push_back(std::move(page));
}

// Empties the branch down to one page before touching the root. With root A, shell and branch X,
// Y, the first pop removes Y, the second removes the shell and clears the branches, and the third
// returns false.
bool RouterStack::pop() {
  if (shellOnTop() && branches_[current_].size() > 1) {
    branches_[current_].pop_back();
    return true;
  }
  if (root_.size() <= 1) return false;
  const bool shellLeaves = root_.back().kind == RoutePage::Kind::shell;
  root_.pop_back();
  if (shellLeaves) clearBranches();
  return true;
}

void RouterStack::replace(const RouteMatch& match) {
  if (root_.empty()) return go(match);
  const bool onShell = shellOnTop();
  // An empty match.branch never equals current_, so a target outside the shell falls through to
  // go(). The swapped-in page gets a new key even at the same location.
  if (onShell && !match.isError() && match.branch == current_) {
    branches_[current_].back() = leafPage(match);
  } else if (!onShell && (match.isError() || !match.branch)) {
    root_.back() = leafPage(match);
  } else {
    go(match);
  }
}

void RouterStack::showBranch(std::size_t index) {
  const auto& stack = branchAt(index);
  const auto shell = shellIndex();
  // Both checks come before the erase, so a refused call changes nothing; an empty branch would
  // leave top() without a page to return.
  if (!shell) throw std::logic_error("No shell is open to show branch " + std::to_string(index));
  if (stack.empty()) throw std::logic_error("Shell branch " + std::to_string(index) + " has not been opened");
  root_.erase(root_.begin() + static_cast<std::ptrdiff_t>(*shell) + 1, root_.end());
  current_ = index;
}

bool RouterStack::canPop() const {
  if (shellOnTop() && branches_[current_].size() > 1) return true;
  return root_.size() > 1;
}

const RoutePage& RouterStack::top() const {
  if (root_.empty()) throw std::logic_error("The router has not navigated yet");
  return shellOnTop() ? branches_[current_].back() : root_.back();
}

const RoutePage& RouterStack::routedTop() const {
  for (auto it = root_.rbegin(); it != root_.rend(); ++it) {
    if (it->kind == RoutePage::Kind::detached) continue;
    return it->kind == RoutePage::Kind::shell ? branches_[current_].back() : *it;
  }
  throw std::logic_error("The router has not navigated yet");
}

const std::vector<RoutePage>& RouterStack::branch(std::size_t index) const {
  if (index >= branches_.size()) throw std::out_of_range("The router has no shell branch " + std::to_string(index));
  return branches_[index];
}

std::optional<std::size_t> RouterStack::currentBranch() const {
  // current_ is 0 when no shell is open, which looks just like branch 0, so the shell page has to
  // be looked for.
  if (!shellIndex()) return std::nullopt;
  return current_;
}

bool RouterStack::shellOnTop() const { return !root_.empty() && root_.back().kind == RoutePage::Kind::shell; }

}  // namespace fw
