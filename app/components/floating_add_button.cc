#include "components/floating_add_button.h"

#include <ui/action_button.h>

#include <algorithm>

#include "components/fixed_style.h"

namespace app {
namespace {

// Between the end of the column and the top of the button.
constexpr int kGap = 16;
// A floating button is never lower than this; the room holds before it is first laid out.
constexpr int kButtonHeight = 56;

}  // namespace

void placeFloatingAddButton(fw::ui::ActionButton& button) {
  button.set_halign(Gtk::ALIGN_END);
  button.set_valign(Gtk::ALIGN_END);
  button.set_margin_end(20);
  button.set_margin_bottom(20);
  applyFixedStyle(button,
                  "* { background-color: #F79527; background-image: none; color: #0B1730; font-weight: bold; }");
}

void leaveRoomForFloatingButton(Gtk::Widget& content, Gtk::Widget& button) {
  auto room = [&content, &button] {
    const int needed = std::max(button.get_allocated_height(), kButtonHeight) + button.get_margin_bottom() + kGap;
    // Only ever grown, so that laying the column out again cannot shrink it back and forth.
    if (content.get_margin_bottom() < needed) content.set_margin_bottom(needed);
  };
  room();
  // Held by the column, which a screen may build again while its button stays.
  content.signal_size_allocate().connect([room](Gtk::Allocation&) { room(); });
}

}  // namespace app
