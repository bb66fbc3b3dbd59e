/*
 * Builds a managed label, which the container it is packed into then owns; empty CSS leaves the
 * theme's style.
 */
#include "components/wrapped_label.h"

#include "components/fixed_style.h"

namespace app {

Gtk::Label& wrappedLabel(const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(label, css);
  return label;
}

}  // namespace app
