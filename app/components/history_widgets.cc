#include "components/history_widgets.h"

#include <ui/release_child.h>

#include "components/fixed_style.h"

namespace app {

Gtk::Label& historyLabel(const std::string& name, const std::string& text, const std::string& css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  if (!css.empty()) applyFixedStyle(label, css);
  return label;
}

void clearHistoryBox(Gtk::Box& box) { fw::ui::releaseChildren(box); }

}  // namespace app
