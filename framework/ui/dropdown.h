#pragma once

#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>

#include <string>

namespace fw::ui {

// A labelled choice from a list, each option with a stable id. signalChanged fires on a
// change by the user or by setSelected; the mouse wheel over the closed field scrolls
// what holds it and never changes the choice. Widget names: <key>-label, <key>-combo.
class Dropdown : public Gtk::Box {
 public:
  Dropdown(const std::string& key, const Glib::ustring& label);

  void addOption(const std::string& id, const Glib::ustring& text);
  void clearOptions();
  // The chosen option's id, empty when none is chosen.
  std::string selected() const;
  // Returns false when no option has that id (the choice stays as it was).
  bool setSelected(const std::string& id);

  Gtk::ComboBoxText& combo() { return combo_; }
  sigc::signal<void()>& signalChanged() { return signalChanged_; }

 private:
  Gtk::Label label_;
  Gtk::ComboBoxText combo_;
  sigc::signal<void()> signalChanged_;
};

}  // namespace fw::ui
