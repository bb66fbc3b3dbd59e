#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "ui/action_button.h"
#include "ui/icon.h"

namespace fw::ui {

// A centred message in place of content: an icon, a title, a message and an optional
// action button. Empty parts are not shown. Widget names: <key>-title, <key>-message,
// <key>-action.
class StateView : public Gtk::Box {
 public:
  StateView(const std::string& key, char32_t glyph, const Glib::ustring& title, const Glib::ustring& message);

  void setTitle(const Glib::ustring& title);
  void setMessage(const Glib::ustring& message);
  // An empty label removes the button.
  void setAction(const Glib::ustring& label);

  ActionButton& actionButton() { return action_; }
  sigc::signal<void()>& signalAction() { return signalAction_; }

 private:
  Icon icon_;
  Gtk::Label title_;
  Gtk::Label message_;
  ActionButton action_;
  sigc::signal<void()> signalAction_;
};

}  // namespace fw::ui
