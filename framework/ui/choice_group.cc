/*
 * Keeps selected_ in step with a group of GTK radio buttons. Clicks and select() both arrive at
 * onToggled, which records the new index and emits signalSelected unless select() has set silent_.
 * A press on the chosen button toggles nothing and comes through the button's own signal instead.
 */
#include "ui/choice_group.h"

#include "ui/choice_button.h"

namespace fw::ui {

ChoiceGroup::ChoiceGroup(const std::string& key, const char* groupClass, const char* choiceClass)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), choiceClass_(choiceClass) {
  set_name(key);
  get_style_context()->add_class(groupClass);
}

Gtk::RadioButton& ChoiceGroup::addChoice(const std::string& key, Gtk::Widget& content) {
  auto* button = Gtk::make_managed<ChoiceButton>(group_);
  button->set_name(key);
  button->get_style_context()->add_class(choiceClass_);
  button->add(content);
  // Taken before push_back, so it is the new button's position; the handlers can keep it because
  // choices are only ever appended.
  const int index = count();
  choices_.push_back(button);
  if (selected_ < 0) selected_ = index;  // GTK makes the first of a group the chosen one
  button->signal_toggled().connect([this, index] { onToggled(index); });
  button->signalPressedWhileChosen().connect([this, index] { signalReselected_.emit(index); });
  pack_start(*button, Gtk::PACK_EXPAND_WIDGET);
  button->show_all();
  return *button;
}

void ChoiceGroup::select(int index) {
  if (index < 0 || index >= count() || index == selected_) return;
  // set_active() emits toggled before it returns, so the flag covers just this change while
  // onToggled still updates selected_.
  silent_ = true;
  choice(index).set_active(true);
  silent_ = false;
}

void ChoiceGroup::onToggled(int index) {
  // A switch toggles two buttons: the one being left is inactive by now and ignored, the other
  // brings the new index.
  if (!choice(index).get_active() || index == selected_) return;
  selected_ = index;
  if (!silent_) signalSelected_.emit(index);
}

}  // namespace fw::ui
