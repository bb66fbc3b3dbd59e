/*
 * Hosts one start screen at a time and swaps it when the choice changes. The constructor triggers
 * the first build, and later ones come through the callback given to ref_.
 */
#include "features/home/home_tab_screen.h"

#include <ui/release_child.h>

namespace app {

const HomeStartPages::Page& HomeStartPages::of(HomeStart start) const {
  switch (start) {
    case HomeStart::dashboard:
      return dashboard;
    case HomeStart::driverDay:
      return driverDay;
    case HomeStart::plan:
      return plan;
    case HomeStart::installations:
      return installations;
    case HomeStart::more:
      break;
  }
  return more;
}

HomeTabScreen::HomeTabScreen(fw::ProviderContainer& container, fw::Router& router, HomeStartPages pages)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      router_(router),
      pages_(std::move(pages)),
      ref_(container, [this] { build(); }) {
  set_name("home-tab");
  ref_.rebuild();
}

void HomeTabScreen::build() {
  const HomeStart start = homeStartFor(ref_);
  // On the first build showing_ holds no value, so the comparison fails and a page is made.
  if (showing_ == start) return;
  showing_ = start;
  if (current_) fw::ui::releaseChild(*this, *current_);
  current_ = nullptr;
  // An empty page function leaves the tab blank, though showing_ still records the choice.
  if (const auto& page = pages_.of(start)) current_ = page(router_);
  if (!current_) return;
  pack_start(*current_, Gtk::PACK_EXPAND_WIDGET);
  current_->show();
}

}  // namespace app
