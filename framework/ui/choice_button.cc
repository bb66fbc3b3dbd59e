#include "ui/choice_button.h"

namespace fw::ui {

ChoiceButton::ChoiceButton(Gtk::RadioButton::Group& group) : Gtk::RadioButton(group) { set_mode(false); }

void ChoiceButton::on_clicked() {
  // The class handler is the only place that still sees the state from before the click:
  // handlers connected to "clicked" run after it and see the button already chosen.
  const bool wasChosen = get_active();
  Gtk::RadioButton::on_clicked();
  if (wasChosen && get_active()) pressedWhileChosen_.emit();
}

}  // namespace fw::ui
