#pragma once

#include <X11/Xlib.h>

#include <string>

// Makes the display claim a window manager of the given name, the way a compliant manager
// announces itself (_NET_SUPPORTING_WM_CHECK on the root and on its own check window, which
// carries _NET_WM_NAME). It manages nothing; the claim is withdrawn on destruction.
class FakeWindowManager {
 public:
  explicit FakeWindowManager(const std::string& name);
  ~FakeWindowManager();
  FakeWindowManager(const FakeWindowManager&) = delete;
  FakeWindowManager& operator=(const FakeWindowManager&) = delete;

  bool active() const { return display_ != nullptr && check_ != 0; }

 private:
  Display* display_ = nullptr;
  Window check_ = 0;
};
