/*
 * Makes a styled one-line label that belongs to the container it is added to, so callers never
 * delete it.
 */
#include "components/card_line.h"

#include "components/fixed_style.h"

namespace app {

Gtk::Label& cardLine(const std::string& name, const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(label, css);
  return label;
}

}  // namespace app
