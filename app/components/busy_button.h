#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <string>

namespace app {

// The filled main button of a sign-in form: while busy it shows a small progress circle
// in place of its text and cannot be pressed. Widget names: <key>, <key>-label, <key>-progress.
class BusyButton : public Gtk::Button {
 public:
  explicit BusyButton(const std::string& key);

  void setLabel(const Glib::ustring& label) { label_.set_text(label); }
  Glib::ustring labelText() const { return label_.get_text(); }

  void setBusy(bool busy);
  bool busy() const { return busy_; }

 private:
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label label_;
  Gtk::Spinner spinner_;
  bool busy_ = false;
};

}  // namespace app
