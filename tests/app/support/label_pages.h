#pragma once

// Stand-in pages for the places a screen under test may send the user: each one a plain
// label showing the matched path (and named "page-" and that path), so that a test sees
// where the router went without building the screens that live there.
// Header only.

#include <gtkmm/label.h>
#include <router/router.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace apptest {

// The route of one stand-in page at the pattern `path` ("/vehicles/:id"), with `children`
// whose paths are relative to it.
inline fw::Route labelPage(std::string_view path, std::vector<fw::Route> children = {}) {
  return fw::Route::page(
      path,
      [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
        auto* label = Gtk::make_managed<Gtk::Label>(match.path());
        label->set_name("page-" + match.path());
        return label;
      },
      std::move(children));
}

// Router options with a stand-in page at each of `paths`, starting at `initialLocation`.
inline fw::RouterOptions labelPages(const std::vector<std::string>& paths, std::string initialLocation) {
  fw::RouterOptions options;
  for (const std::string& path : paths) options.routes.push_back(labelPage(path));
  options.initialLocation = std::move(initialLocation);
  return options;
}

}  // namespace apptest
