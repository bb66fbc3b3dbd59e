#pragma once

#include <ui/action_button.h>

#include <functional>

namespace app {

// The action of a file section, above its list: a tonal button with its icon and label
// at the start edge. Widget name: fleet-tab-action.
class FleetTabAction : public fw::ui::ActionButton {
 public:
  static constexpr const char* kKey = "fleet-tab-action";

  FleetTabAction(const Glib::ustring& label, char32_t icon, std::function<void()> onPressed);

 protected:
  void on_clicked() override;

 private:
  std::function<void()> onPressed_;
};

}  // namespace app
