#pragma once

#include <gtkmm/stack.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "router/route_page.h"

namespace fw {

// The widgets of one navigator's stack: it shows the widget of the top page and keeps
// the widgets of the pages below it, so a page that stays is never built again. A page's
// widget is built when the page first comes to the top. The widgets of pages that left
// are hidden at once and released from an idle callback, so a page may pop itself from
// inside one of its own signal handlers.
class NavigatorView : public Gtk::Stack {
 public:
  // Never returns nullptr: the caller substitutes an error page for a failed build.
  using Build = std::function<Gtk::Widget*(const RoutePage& page)>;

  NavigatorView();
  ~NavigatorView() override;
  NavigatorView(const NavigatorView&) = delete;
  NavigatorView& operator=(const NavigatorView&) = delete;

  // Takes the stack's pages by value: `build` may navigate, which changes the router's
  // own vectors. An empty `build` releases the pages that left and builds nothing (a
  // navigator out of sight).
  void sync(std::vector<RoutePage> pages, const Build& build);

  Gtk::Widget* widgetFor(std::uint64_t key) const;

 private:
  void retire(Gtk::Widget* widget);
  bool releaseRetired();

  std::map<std::uint64_t, Gtk::Widget*> widgets_;
  std::map<std::uint64_t, std::string> builtAt_;  // the location each page's widget shows
  std::vector<Gtk::Widget*> retired_;
  sigc::connection releaseIdle_;
};

}  // namespace fw
