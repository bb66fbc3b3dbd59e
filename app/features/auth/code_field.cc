#include "features/auth/code_field.h"

namespace app {

void shapeCodeField(fw::ui::TextField& field, int length) {
  auto& entry = field.entry();
  entry.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  entry.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK);
  // A direction of its own: GTK's default direction, which follows the language, no
  // longer reaches it, and its text no longer moves with the keyboard's direction.
  entry.set_direction(Gtk::TEXT_DIR_LTR);
  field.setMaxLength(length);
  field.showCounter(false);
}

}  // namespace app
