/*
 * Builds the text label shared by the quality cards, with its widget name, line limit and CSS.
 */
#include "features/quality/card_style.h"

#include "components/fixed_style.h"

namespace app::qm_card {

Gtk::Label& line(const std::string& name, const std::string& text, const std::string& css, int maxLines) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  // GTK applies set_lines only to a label that both wraps and ellipsizes.
  if (maxLines > 1) {
    label.set_line_wrap(true);
    label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    label.set_lines(maxLines);
  }
  applyFixedStyle(label, css);
  return label;
}

}  // namespace app::qm_card
