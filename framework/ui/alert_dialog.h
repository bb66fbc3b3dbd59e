#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/action_button.h"
#include "ui/modal_layer.h"

namespace fw::ui {

// A modal dialog in the middle of the window: a title, a message and buttons at the end.
// It never runs a nested loop: a button closes it and signalResponse carries that
// button's response; Escape or a click beside it gives the empty response.
// Widget names: <key>-title, <key>-message, and each button named by its response.
class AlertDialog : public ModalLayer {
 public:
  AlertDialog(const std::string& key, const Glib::ustring& title, const Glib::ustring& message);

  ActionButton& addButton(const std::string& response, const Glib::ustring& label,
                          ActionButton::Kind kind = ActionButton::Kind::text);
  // Puts `content` (managed) between the message and the buttons, for a dialog that asks
  // for a value.
  void setContent(Gtk::Widget& content);

  sigc::signal<void(const std::string&)>& signalResponse() { return signalResponse_; }

 private:
  Gtk::Label title_;
  Gtk::Label message_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  sigc::signal<void(const std::string&)> signalResponse_;
};

}  // namespace fw::ui
