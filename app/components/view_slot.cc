#include "components/view_slot.h"

#include <ui/release_child.h>

namespace app {

void ViewSlot::clear() {
  // gtkmm keeps a managed widget taken out of its container alive: an old view that
  // nothing keeps is deleted once the loop turns.
  for (Gtk::Widget* old : get_children()) fw::ui::dropChild(*this, *old);
}

void ViewSlot::display(Gtk::Widget& view, bool expand) {
  clear();
  pack_start(view, expand ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
  view.show_all();
}

}  // namespace app
