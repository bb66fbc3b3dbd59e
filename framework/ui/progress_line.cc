/*
 * Switches a progress bar between a fixed fraction and a timed pulse. The timer runs only while
 * the bar is mapped and fraction_ is empty, so setFraction and the map handlers both start and
 * stop it.
 */
#include "ui/progress_line.h"

#include <algorithm>
#include <chrono>

#include "ui/style_class.h"

namespace fw::ui {

ProgressLine::ProgressLine() {
  get_style_context()->add_class(style::progressLine);
  set_pulse_step(0.08);
}

void ProgressLine::setFraction(std::optional<double> fraction) {
  fraction_ = fraction ? std::optional<double>(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
  if (fraction_) {
    pulse_.cancel();
    set_fraction(*fraction_);
  } else if (get_mapped()) {
    startPulse();
  }
}

void ProgressLine::on_map() {
  Gtk::ProgressBar::on_map();
  if (!fraction_) startPulse();
}

void ProgressLine::on_unmap() {
  pulse_.cancel();
  Gtk::ProgressBar::on_unmap();
}

void ProgressLine::startPulse() {
  // Repeated calls without a fraction leave the running timer alone.
  if (pulse_.active()) return;
  pulse_ = fw::Timer::periodic(std::chrono::milliseconds(80), [this] { pulse(); });
}

}  // namespace fw::ui
