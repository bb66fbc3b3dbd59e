#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace app {

// A counter tile of the dashboard: the value in large monospaced type on one line and the
// label below it, once, on at most two lines. It reacts to a click only while it has a tap
// action. Widget names: <key>, <key>-value, <key>-label.
class Kpi : public Gtk::Button {
 public:
  explicit Kpi(const std::string& key);

  void update(const std::string& value, const Glib::ustring& label, std::function<void()> tap);

  std::string value() const { return value_.get_text(); }
  std::string label() const { return label_.get_text(); }
  bool reacts() const { return static_cast<bool>(tap_); }

 protected:
  void on_clicked() override;

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label value_;
  Gtk::Label label_;
  std::function<void()> tap_;
};

}  // namespace app
