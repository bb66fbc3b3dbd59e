/*
 * Puts content in a vertical scroller and runs a callback when it is pulled past the top;
 * reloadWhenPulled() adds the same behaviour to an existing scroller.
 */
#include "components/pull_list.h"

#include <utility>

namespace app {

Gtk::ScrolledWindow& pullList(const std::string& name, Gtk::Widget& content, std::function<void()> pulled) {
  // Managed, so the container it is added to takes over its deletion.
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name(name);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(content);
  reloadWhenPulled(scroller, std::move(pulled));
  scroller.show_all();
  return scroller;
}

void reloadWhenPulled(Gtk::ScrolledWindow& scroller, std::function<void()> pulled) {
  // The scroller owns its signal: the handler goes with it.
  scroller.signal_edge_overshot().connect([pulled = std::move(pulled)](Gtk::PositionType position) {
    if (position == Gtk::POS_TOP) pulled();
  });
}

}  // namespace app
