#include "components/view_slot.h"

#include <async/main_loop.h>

namespace app {

void ViewSlot::clear() {
  for (Gtk::Widget* old : get_children()) {
    old->reference();
    remove(*old);
    fw::postToMain([old] { old->unreference(); });
  }
}

void ViewSlot::display(Gtk::Widget& view, bool expand) {
  clear();
  pack_start(view, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  view.show_all();
}

}  // namespace app
