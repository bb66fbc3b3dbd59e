#include "ui/badge.h"

#include "ui/style_class.h"

namespace fw::ui {

Badge::Badge() {
  get_style_context()->add_class(style::badge);
  set_direction(Gtk::TEXT_DIR_LTR);
  set_no_show_all(true);  // a parent's show_all() must not reveal an empty badge
  setCount(0);
}

void Badge::setCount(int count) {
  count_ = count;
  set_text(textFor(count));
  set_visible(count > 0);
}

std::string Badge::textFor(int count) {
  if (count <= 0) return {};
  if (count > 99) return "99+";
  return std::to_string(count);
}

}  // namespace fw::ui
