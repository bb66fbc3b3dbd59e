#pragma once

#include <gtkmm/radiobutton.h>

namespace fw::ui {

// One choice of a ChoiceGroup: a radio button drawn as a button, which also tells when it
// is pressed while already chosen (GTK keeps it chosen and says nothing of it).
class ChoiceButton : public Gtk::RadioButton {
 public:
  explicit ChoiceButton(Gtk::RadioButton::Group& group);

  sigc::signal<void()>& signalPressedWhileChosen() { return pressedWhileChosen_; }

 protected:
  void on_clicked() override;

 private:
  sigc::signal<void()> pressedWhileChosen_;
};

}  // namespace fw::ui
