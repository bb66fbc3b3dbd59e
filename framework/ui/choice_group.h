#pragma once

#include <gtkmm/box.h>
#include <gtkmm/radiobutton.h>

#include <string>
#include <vector>

namespace fw::ui {

// A row of mutually exclusive choices drawn as buttons (radio buttons without their
// indicator, so arrow keys move between them and Tab enters at the chosen one). Picking
// another choice emits signalSelected; pressing the chosen one again emits
// signalReselected. select() changes the choice without emitting anything.
class ChoiceGroup : public Gtk::Box {
 public:
  int count() const { return static_cast<int>(choices_.size()); }
  int selected() const { return selected_; }
  void select(int index);
  Gtk::RadioButton& choice(int index) { return *choices_.at(static_cast<std::size_t>(index)); }

  sigc::signal<void(int)>& signalSelected() { return signalSelected_; }
  sigc::signal<void(int)>& signalReselected() { return signalReselected_; }

 protected:
  ChoiceGroup(const std::string& key, const char* groupClass, const char* choiceClass);

  // Adds a choice named `key` showing `content` (a member or managed widget).
  Gtk::RadioButton& addChoice(const std::string& key, Gtk::Widget& content);

 private:
  void onToggled(int index);

  const char* choiceClass_;
  Gtk::RadioButton::Group group_;
  std::vector<Gtk::RadioButton*> choices_;
  int selected_ = -1;
  bool silent_ = false;
  sigc::signal<void(int)> signalSelected_;
  sigc::signal<void(int)> signalReselected_;
};

}  // namespace fw::ui
