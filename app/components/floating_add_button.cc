#include "components/floating_add_button.h"

#include <ui/action_button.h>

#include "components/fixed_style.h"

namespace app {

void placeFloatingAddButton(fw::ui::ActionButton& button) {
  button.set_halign(Gtk::ALIGN_END);
  button.set_valign(Gtk::ALIGN_END);
  button.set_margin_end(20);
  button.set_margin_bottom(20);
  applyFixedStyle(button,
                  "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
}

}  // namespace app
