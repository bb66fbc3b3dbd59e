#include "navigation/window/content_padding.h"

#include <gtkmm/widget.h>

#include <algorithm>

namespace app {

ContentPadding centeredContentPaddingFor(int windowWidth, int top, int bottom, int maxWidth) {
  const int side = std::max(16, (windowWidth - maxWidth) / 2);
  return ContentPadding{side, top, side, bottom};
}

ContentPadding centeredContentPadding(const Gtk::Widget& context, int top, int bottom, int maxWidth) {
  const Gtk::Widget* window = context.get_toplevel();
  if (!window || !window->get_is_toplevel()) window = &context;
  return centeredContentPaddingFor(window->get_allocated_width(), top, bottom, maxWidth);
}

}  // namespace app
