#pragma once

#include <chrono>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace demo {

// A demo's steps over a page window: each acts, waits until what it brings about holds
// (throwing, named, when it does not), lets the window settle and saves it as
// DIR/<name>.png.
class Walk {
 public:
  Walk(ui_test::PageWindow& window, std::string shots) : window_(window), shots_(std::move(shots)) {}

  void step(const std::string& name, const std::function<void()>& act, const std::function<bool()>& done) {
    act();
    if (!window_.waitFor(done)) throw std::runtime_error("step did not come about: " + name);
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    ui_test::savePng(window_.window, shots_ + "/" + name + ".png");
    std::cout << "shot " << name << "\n";
  }

 private:
  ui_test::PageWindow& window_;
  std::string shots_;
};

}  // namespace demo
