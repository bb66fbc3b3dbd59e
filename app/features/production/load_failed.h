#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string_view>

namespace app {

// What a production screen shows when the provider it watches ends in an error, whatever
// the error: "Could not load. Check your connection." and, 8 pixels below, an outlined
// "Retry" button that runs `onRetry`, centred. Widget names: load-failed,
// load-failed-retry.
class LoadFailed : public Gtk::Box {
 public:
  LoadFailed(std::function<void()> onRetry, std::string_view language);

  Glib::ustring message() const { return message_.get_text(); }
  Gtk::Button& retry() { return retry_; }

 private:
  std::function<void()> onRetry_;
  Gtk::Label message_;
  Gtk::Button retry_;
};

}  // namespace app
