/*
 * Resolves a location to a match, applies it to the page stack, then tells the listeners.
 * Resolving comes before change(), so the target is settled before the stack moves; change() runs
 * the stack operation and does the telling. The key of the topmost routed page, held against
 * toldKey_, decides whether location listeners hear of it.
 */
#include "router/router.h"

#include <stdexcept>
#include <utility>

namespace fw {

Router::Router(RouterOptions options)
    : tree_(std::move(options.routes)),
      resolver_(tree_, std::move(options.redirect), options.redirectLimit),
      stack_(tree_.branchCount()) {
  // Goes straight to the stack because nobody can have subscribed yet; noting the key keeps this
  // first page from being announced later as a change.
  stack_.go(resolver_.resolve(options.initialLocation));
  toldKey_ = stack_.routedTop().key;
}

template <class Operation>
void Router::change(Operation&& operation) {
  operation();
  if (emitting_) {
    pending_ = true;  // told once the listeners being told now are done, so all hear changes in order
    return;
  }
  emitting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{emitting_};
  do {
    pending_ = false;
    stackChanges_.emit(stack_);
    // In a do-while, continue jumps to the test of pending_, so a postponed change is still told.
    // A detached page leaves the routed key as it was, so only stack listeners hear of it.
    if (stack_.routedTop().key == toldKey_) continue;
    toldKey_ = stack_.routedTop().key;
    const RouteMatch now = stack_.current();  // a copy: a listener may navigate during the emission
    locationChanges_.emit(now);
  } while (pending_);
}

void Router::go(std::string_view location, std::any extra) {
  RouteMatch target = resolver_.resolve(location, std::move(extra));
  change([&] { stack_.go(target); });
}

void Router::push(std::string_view location, std::any extra) {
  RouteMatch target = resolver_.resolve(location, std::move(extra));
  change([&] { stack_.push(target); });
}

bool Router::pop() {
  if (!stack_.canPop()) return false;
  change([&] { stack_.pop(); });
  return true;
}

void Router::replace(std::string_view location, std::any extra) {
  RouteMatch target = resolver_.resolve(location, std::move(extra));
  change([&] { stack_.replace(target); });
}

void Router::pushDetached(std::string_view name, PageBuilder builder) {
  if (!builder) throw std::invalid_argument("A detached page needs a builder");
  change([&] { stack_.pushDetached(name, std::move(builder)); });
}

void Router::selectBranch(std::size_t index) {
  if (index >= tree_.branchCount())
    throw std::out_of_range("The router has no shell branch " + std::to_string(index));
  const auto current = stack_.currentBranch();
  if (!current) throw std::logic_error("No shell is open to select branch " + std::to_string(index));
  const auto& branch = stack_.branch(index);
  if ((*current == index && stack_.shellOnTop()) || branch.empty()) return go(tree_.initialLocation(index));
  const RouteMatch& restored = branch.back().match;
  RouteMatch resolved = resolver_.resolve(restored.uri(), restored.location.extra());
  // An unchanged URI brings the branch back with its whole stack; a redirected or failed one is
  // navigated to like any other target.
  if (!resolved.isError() && resolved.uri() == restored.uri())
    change([&] { stack_.showBranch(index); });
  else
    change([&] { stack_.go(resolved); });
}

void Router::refresh() {
  const RouteMatch& current = stack_.current();
  RouteMatch resolved = resolver_.resolve(current.uri(), current.location.extra());
  // The error is compared too, because a location that failed before may now resolve under the
  // same URI.
  if (resolved.uri() == current.uri() && resolved.error == current.error) return;
  change([&] { stack_.go(resolved); });
}

}  // namespace fw
