/*
 * Switches the label between a message and nothing; `set_no_show_all` keeps a form's
 * `show_all_children` from revealing the line while it has no text.
 */
#include "components/field_error_line.h"

#include <ui/style_class.h>

namespace app {

FieldErrorLine::FieldErrorLine(const std::string& name) {
  set_name(name);
  set_no_show_all(true);
  set_xalign(0.0f);
  set_line_wrap(true);
  get_style_context()->add_class(fw::ui::style::fieldError);
}

void FieldErrorLine::say(const std::string& text) {
  set_text(text);
  set_visible(!text.empty());
}

std::string FieldErrorLine::shown() const { return get_visible() ? std::string(get_text()) : std::string(); }

}  // namespace app
