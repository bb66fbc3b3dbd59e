/*
 * Shows the label only while a message is set; no_show_all keeps an ancestor's show_all() from
 * revealing the hidden line.
 */
#include "features/auth/error_line.h"

#include <ui/style_class.h>

namespace app {

ErrorLine::ErrorLine(const std::string& key) {
  set_name(key);
  get_style_context()->add_class(fw::ui::style::alert);
  set_line_wrap(true);
  set_xalign(0.0f);
  set_no_show_all(true);
  set_visible(false);
}

void ErrorLine::setMessage(const std::optional<std::string>& message) {
  set_text(message.value_or(""));
  set_visible(message.has_value());
}

}  // namespace app
