/*
 * Matches a Gtk stack to a list of route pages, keyed by page key. sync first builds or updates
 * the top page and shows it, then retires the widgets whose keys are gone; retired widgets are
 * destroyed together in one idle callback.
 */
#include "router/navigator_view.h"

#include <glibmm/main.h>

#include <algorithm>
#include <set>
#include <utility>

namespace fw {

NavigatorView::NavigatorView() { set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE); }

// A release still pending must not run on a destroyed view.
NavigatorView::~NavigatorView() { releaseIdle_.disconnect(); }

void NavigatorView::sync(std::vector<RoutePage> pages, const Build& build) {
  if (build && !pages.empty()) {
    const RoutePage& top = pages.back();
    Gtk::Widget* widget = widgetFor(top.key);
    if (!widget) {
      widget = build(top);
      widgets_[top.key] = widget;
      builtAt_[top.key] = top.match.uri();
      add(*widget);
      // A Gtk stack can only switch to a child that is itself visible.
      widget->show();
    } else if (const Route* route = top.match.route();
               route && route->queryUpdate() && builtAt_[top.key] != top.match.uri()) {
      // The same page at a new location keeps its widget: the route's queryUpdate adjusts it, once
      // per change of location.
      builtAt_[top.key] = top.match.uri();
      route->queryUpdate()(*widget, top.match);
    }
    set_visible_child(*widget);
  }
  std::set<std::uint64_t> keep;
  for (const auto& page : pages) keep.insert(page.key);
  for (auto it = widgets_.begin(); it != widgets_.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    retire(it->second);
    builtAt_.erase(it->first);
    it = widgets_.erase(it);
  }
}

Gtk::Widget* NavigatorView::widgetFor(std::uint64_t key) const {
  const auto it = widgets_.find(key);
  return it == widgets_.end() ? nullptr : it->second;
}

void NavigatorView::retire(Gtk::Widget* widget) {
  widget->hide();
  retired_.push_back(widget);
  // One pending callback serves all widgets retired before it runs.
  if (!releaseIdle_.connected())
    releaseIdle_ = Glib::signal_idle().connect(sigc::mem_fun(*this, &NavigatorView::releaseRetired));
}

bool NavigatorView::releaseRetired() {
  // Removing a managed child would only orphan it; destroying it also deletes the C++ object.
  for (Gtk::Widget* widget : std::exchange(retired_, {})) gtk_widget_destroy(widget->gobj());
  return false;
}

}  // namespace fw
