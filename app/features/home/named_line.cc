/*
 * Names and styles a label from wrappedLabel; an empty class is skipped, so no blank class name is
 * added.
 */
#include "features/home/named_line.h"

#include "components/wrapped_label.h"

namespace app {

Gtk::Label& namedLine(const std::string& name, const std::string& text, const std::string& styleClass) {
  Gtk::Label& label = wrappedLabel(text);
  label.set_name(name);
  if (!styleClass.empty()) label.get_style_context()->add_class(styleClass);
  return label;
}

}  // namespace app
