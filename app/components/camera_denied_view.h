#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/icon.h>

#include <functional>
#include <string>

namespace app {

// What a camera screen shows in place of its preview while the camera permission is not
// granted: a camera-off icon, the text "scanDenied", the settings button (only while the
// permission is permanently denied) and the retry button, whose action is the screen's.
// Widget names: <key>, <key>-text, <key>-settings, <key>-rescan.
class CameraDeniedView : public Gtk::Box {
 public:
  CameraDeniedView(const std::string& key, const std::string& language, std::function<void()> openSettings,
                   std::function<void()> retry);

  void showSettings(bool shown) { settings_.set_visible(shown); }

 private:
  fw::ui::Icon icon_;
  Gtk::Label text_;
  fw::ui::ActionButton settings_;
  fw::ui::ActionButton rescan_;
};

}  // namespace app
