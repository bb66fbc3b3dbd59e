/*
 * Names the marker container and finds it by walking up from a widget through its parents.
 */
#include "features/production/embedded_section.h"

namespace app {

EmbeddedSection::EmbeddedSection() { set_name("embedded-section"); }

bool EmbeddedSection::of(const Gtk::Widget& widget) {
  for (const Gtk::Widget* at = &widget; at; at = at->get_parent())
    if (dynamic_cast<const EmbeddedSection*>(at)) return true;
  return false;
}

}  // namespace app
