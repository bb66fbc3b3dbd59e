#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>

namespace app {

// A file section's frame: its action (or none) on top, the section filling the rest.
// Both are managed widgets or outlive the body. Widget name: file-tab-body.
class FileTabBody : public Gtk::Box {
 public:
  static constexpr const char* kKey = "file-tab-body";

  FileTabBody(Gtk::Widget& section, Gtk::Widget* action);

  // Puts `action` (a managed widget, or none) in place of the one shown, which goes.
  void setAction(Gtk::Widget* action);
  Gtk::Widget* action() const { return action_; }

 private:
  Gtk::Widget* action_ = nullptr;
};

// A section closed while its question was up is gone, or at least out of every window:
// what it started then stops quietly.
bool fileSectionShown(const fw::LifetimeToken& alive, Gtk::Widget* section);

}  // namespace app
