/*
 * Assembles the frame that record screens share, the bar above the body, and wires the bar's back
 * button.
 */
#include "components/record_detail_frame.h"

#include "components/live_loading.h"
#include "navigation/router/route_opening.h"

namespace app {

// build() is pure virtual here, so this constructor only hands it over as a callback; the first
// run waits for the derived class to call start().
RecordDetailFrame::RecordDetailFrame(fw::ProviderContainer& container, fw::Router& router, const std::string& name,
                                     fw::ui::AppBar& bar)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(bar),
      ref_(container, [this] { build(); }) {
  set_name(name);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

void RecordDetailFrame::showLoading() { body_.display(*Gtk::make_managed<LiveLoading>(container_)); }

}  // namespace app
