#pragma once

#include <gtkmm/progressbar.h>

#include <optional>

#include "async/timer.h"

namespace fw::ui {

// A thin progress bar: a known fraction, or an indeterminate pulse that runs only while
// the bar is on screen.
class ProgressLine : public Gtk::ProgressBar {
 public:
  ProgressLine();

  // A value in 0..1 shows it; none makes the bar indeterminate.
  void setFraction(std::optional<double> fraction);
  bool indeterminate() const { return !fraction_; }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void startPulse();

  std::optional<double> fraction_;
  fw::Timer pulse_;
};

}  // namespace fw::ui
