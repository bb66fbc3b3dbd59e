#include "ui/bottom_sheet.h"

#include "ui/style_class.h"

namespace fw::ui {

BottomSheet::BottomSheet() : ModalLayer(style::bottomSheet, Gtk::ALIGN_FILL, Gtk::ALIGN_END) {
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  body().pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  scroller_.show();
}

void BottomSheet::setContent(Gtk::Widget& content) {
  if (scroller_.get_child()) scroller_.remove();
  scroller_.add(content);
  content.show_all();  // freshly built content; widgets that must stay hidden use no_show_all
}

}  // namespace fw::ui
