#pragma once

#include <gtkmm/adjustment.h>

namespace app {

// Whether a scrolled view has come within a page of its end, so that a list built as it
// scrolls should add its next rows; false before the view has its first size (no page to
// fill yet).
inline bool scrollNearsEnd(const Glib::RefPtr<Gtk::Adjustment>& adjustment) {
  return adjustment->get_page_size() > 0 &&
         adjustment->get_value() + 2 * adjustment->get_page_size() >= adjustment->get_upper();
}

}  // namespace app
