#pragma once

#include <state/provider.h>

#include <memory>

namespace fw::ui {
class WindowHost;
}

namespace app {

// The host of the application's main window, for work outside the screens that must ask
// the user something there. The root sets it while it lives; none without a window.
struct WindowHostSlot {
  fw::ui::WindowHost* host = nullptr;
};

inline const fw::Provider<std::shared_ptr<WindowHostSlot>> windowHostSlotProvider([](fw::Ref&) {
  return std::make_shared<WindowHostSlot>();
});

}  // namespace app
