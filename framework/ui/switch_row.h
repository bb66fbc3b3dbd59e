#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <string>

namespace fw::ui {

// A setting that is on or off: title and optional subtitle at the start, the switch at
// the end. signalToggled carries the new state. Widget names: <key>-switch, <key>-title,
// <key>-subtitle.
class SwitchRow : public Gtk::Box {
 public:
  SwitchRow(const std::string& key, const Glib::ustring& title, const Glib::ustring& subtitle = {});

  bool active() const { return switch_.get_active(); }
  void setActive(bool active) { switch_.set_active(active); }
  void setTitle(const Glib::ustring& title);
  void setSubtitle(const Glib::ustring& subtitle);

  Gtk::Switch& control() { return switch_; }
  sigc::signal<void(bool)>& signalToggled() { return signalToggled_; }

 private:
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  Gtk::Switch switch_;
  sigc::signal<void(bool)> signalToggled_;
};

}  // namespace fw::ui
