/*
 * Mirrors the router's stack in GTK widgets. Each stack change leads to sync(), which first brings
 * the root navigator up to date and then the branch navigators inside the shell. The root pass may
 * build the shell and set shell_, which the branch pass needs. Builders run through
 * guardedBuild(), and a failed one is replaced by an error page. A builder may navigate while it
 * runs, so sync() repeats until nothing has changed or its rounds are used up.
 */
#include "router/router_view.h"

#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <exception>
#include <utility>
#include <vector>

#include "log/debug_log.h"

namespace fw {
namespace {

// Enough for builders that navigate while they are built; past it the view stops
// chasing a navigation that never settles instead of spinning.
constexpr int maxSyncRounds = 16;

// Releases managed widgets that ended up with no parent (destroying a managed widget
// deletes its C++ object too).
void discard(std::initializer_list<Gtk::Widget*> widgets) {
  // A widget that has a parent is left to its container, and null entries are skipped.
  for (Gtk::Widget* w : widgets)
    if (w && !w->get_parent()) gtk_widget_destroy(w->gobj());
}

// Returns either a widget or the reason there is none, and lets no exception through. A widget
// with a parent is refused because GTK allows a widget only one.
template <class Make>
std::pair<Gtk::Widget*, std::string> guardedBuild(Make&& make) {
  try {
    Gtk::Widget* widget = make();
    if (!widget) return {nullptr, "the builder made no widget"};
    if (widget->get_parent()) return {nullptr, "the builder's widget already has a parent"};
    return {widget, {}};
  } catch (const std::exception& e) {
    return {nullptr, e.what()};
  } catch (...) {
    return {nullptr, "unknown failure"};
  }
}

}  // namespace

// The pointers own nothing: the widgets belong to the shell's widget tree, so the frame must be
// dropped when the page with this key leaves the root.
struct RouterView::ShellFrame {
  std::uint64_t key = 0;
  Gtk::Stack* body = nullptr;             // managed, inside the shell's widget
  std::vector<NavigatorView*> branches;  // managed, inside the body
};

RouterView::RouterView(Router& router, PageBuilder errorBuilder)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), router_(router), errorBuilder_(std::move(errorBuilder)) {
  root_.set_hexpand(true);
  root_.set_vexpand(true);
  pack_start(root_, Gtk::PACK_EXPAND_WIDGET);
  root_.show();
  // Subscribed before the first sync, so a builder that navigates during it is noticed through
  // dirty_.
  stackSubscription_ = router_.stackChanges().subscribe([this](const RouterStack&) { sync(); });
  sync();
}

// The callback captures this, so it is cancelled before any member is destroyed.
RouterView::~RouterView() { stackSubscription_.cancel(); }

void RouterView::sync() {
  if (syncing_) {
    dirty_ = true;
    return;
  }
  syncing_ = true;
  int round = 0;
  do {
    dirty_ = false;
    // Runs at most 16 times: after the sixteenth pass round becomes 16 and the loop ends. If
    // dirty_ is still set then, the log line below says so.
    syncOnce();
  } while (dirty_ && ++round < maxSyncRounds);
  syncing_ = false;
  if (dirty_) debugLog("router: ", "pages kept navigating while they were built; the view stopped following");
}

void RouterView::syncOnce() {
  const RouterStack& stack = router_.stack();
  // Done before root_.sync(), which releases the widgets of pages that have left; the frame's
  // pointers would otherwise outlive them.
  if (shell_) {
    bool present = false;
    for (const auto& page : stack.root()) present = present || page.key == shell_->key;
    if (!present) shell_.reset();  // its widgets go with the shell's widget
  }
  root_.sync(stack.root(), [this](const RoutePage& page) { return buildRootPage(page); });
  syncBranches();
}

void RouterView::syncBranches() {
  if (!shell_) return;
  const RouterStack& stack = router_.stack();
  const auto current = stack.currentBranch();
  const bool inView = stack.shellOnTop();
  const NavigatorView::Build build = [this](const RoutePage& page) { return buildPage(page); };
  for (std::size_t b = 0; b < shell_->branches.size() && b < stack.branchCount(); ++b) {
    const bool shown = inView && current == b;
    // A branch out of view still gets its page list but an empty Build, so its pages are not built
    // yet. With a detached page over the shell this holds for the current branch too.
    shell_->branches[b]->sync(stack.branch(b), shown ? build : NavigatorView::Build());
  }
  if (shell_ && current && *current < shell_->branches.size())
    shell_->body->set_visible_child(*shell_->branches[*current]);
}

// Shell, error and detached pages are handled here alone because they are put only on the root;
// branch stacks hold plain pages and go straight to buildPage().
Gtk::Widget* RouterView::buildRootPage(const RoutePage& page) {
  switch (page.kind) {
    case RoutePage::Kind::shell:
      return buildShell(page);
    case RoutePage::Kind::error:
      return buildError(page.match);
    case RoutePage::Kind::detached:
      return buildDetached(page);
    case RoutePage::Kind::page:
      break;
  }
  return buildPage(page);
}

Gtk::Widget* RouterView::buildDetached(const RoutePage& page) {
  auto [widget, reason] = guardedBuild([&] { return page.builder(router_, page.match); });
  return widget ? widget : failedPage(page.match, reason);
}

Gtk::Widget* RouterView::buildPage(const RoutePage& page) {
  const Route* route = page.match.route();
  if (!route || !route->builder()) return failedPage(page.match, "the route has no builder");
  auto [widget, reason] = guardedBuild([&] { return route->builder()(router_, page.match); });
  return widget ? widget : failedPage(page.match, reason);
}

// The frame stays local until the shell's widget is accepted. After a failure shell_ is not set to
// it, so syncBranches() never reaches the discarded navigators.
Gtk::Widget* RouterView::buildShell(const RoutePage& page) {
  auto frame = std::make_unique<ShellFrame>();
  frame->key = page.key;
  frame->body = Gtk::make_managed<Gtk::Stack>();
  frame->body->set_name("router-shell-body");
  frame->body->set_hexpand(true);
  frame->body->set_vexpand(true);
  for (std::size_t b = 0; b < router_.routes().branchCount(); ++b) {
    auto* navigator = Gtk::make_managed<NavigatorView>();
    frame->body->add(*navigator);
    // A Gtk::Stack switches only to a child that is itself visible, so each navigator is shown up
    // front. They are added in index order, making branches[b] the view of branch b.
    navigator->show();
    frame->branches.push_back(navigator);
  }
  frame->body->show();
  const ShellBuilder& builder = router_.routes().shell()->shellBuilder();
  if (!builder) {
    shell_ = std::move(frame);
    return shell_->body;
  }
  Gtk::Stack* body = frame->body;
  Gtk::Widget* made = nullptr;
  // made remembers what the builder returned even when guardedBuild() refuses it, so that the
  // failure path can release it.
  auto [widget, reason] = guardedBuild([&] { return made = builder(router_, *body); });
  // The builder may return the body itself or any widget that contains it; without the body in the
  // tree the branches could not be seen.
  if (widget && widget != body && !body->is_ancestor(*widget)) {
    widget = nullptr;
    reason = "the shell's widget does not hold the body it was given";
  }
  if (!widget) {
    discard({made, body});
    return failedPage(page.match, reason);
  }
  shell_ = std::move(frame);
  return widget;
}

Gtk::Widget* RouterView::buildError(const RouteMatch& match) {
  if (errorBuilder_) {
    auto [widget, reason] = guardedBuild([&] { return errorBuilder_(router_, match); });
    if (widget) return widget;
    // Falls back to the label rather than calling failedPage(), which would come back here and
    // repeat the failure without end.
    debugLog("router: ", "the error page could not be built: " + reason);
  }
  auto* label = Gtk::make_managed<Gtk::Label>(match.error);
  label->set_name("router-error");
  label->set_line_wrap(true);
  return label;
}

// The failure match is made for display only: the router's page keeps its key and match, and the
// error widget stands in for it.
Gtk::Widget* RouterView::failedPage(const RouteMatch& match, const std::string& reason) {
  const std::string error = "The page at " + match.path() + " could not be built: " + reason;
  debugLog("router: ", error);
  return buildError(RouteMatch::failure(match.location, error));
}

// Keys are unique across the root and the branches, so the order of the search does not affect the
// result.
Gtk::Widget* RouterView::pageWidget(std::uint64_t key) const {
  if (Gtk::Widget* widget = root_.widgetFor(key)) return widget;
  if (!shell_) return nullptr;
  for (const NavigatorView* navigator : shell_->branches)
    if (Gtk::Widget* widget = navigator->widgetFor(key)) return widget;
  return nullptr;
}

Gtk::Widget* RouterView::visiblePage() const {
  const RouterStack& stack = router_.stack();
  if (stack.empty()) return nullptr;
  return pageWidget(stack.top().key);
}

}  // namespace fw
