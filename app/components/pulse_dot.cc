#include "components/pulse_dot.h"

#include <glibmm/main.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "components/pulse_phase.h"

namespace app {

namespace {
constexpr double kLargest = 1.2;
}

// The one timer of the dots on screen: a few steps a second rather than a frame at each
// tick of the display, so the pulse reads the same and a screen that shows dots stays idle.
class PulseClock {
 public:
  static PulseClock& shared() {
    static PulseClock clock;
    return clock;
  }

  void join(PulseDot& dot) {
    constexpr unsigned kStepMs = 100;  // as a map's pulsing markers
    if (std::find(dots_.begin(), dots_.end(), &dot) == dots_.end()) dots_.push_back(&dot);
    if (!timer_.connected()) {
      startUs_ = g_get_monotonic_time();
      timer_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PulseClock::step), kStepMs);
    }
  }
  void leave(PulseDot& dot) {
    dots_.erase(std::remove(dots_.begin(), dots_.end(), &dot), dots_.end());
    if (dots_.empty()) timer_.disconnect();
  }

 private:
  bool step() {
    const double elapsedMs = static_cast<double>(g_get_monotonic_time() - startUs_) / 1000.0;
    for (PulseDot* dot : dots_) dot->showPhase(elapsedMs);
    return true;
  }

  std::vector<PulseDot*> dots_;
  sigc::connection timer_;
  gint64 startUs_ = 0;
};

PulseDot::PulseDot(double size, fw::ui::Color colour) : size_(size), colour_(colour) {
  set_name(kKey);
  const int room = static_cast<int>(std::ceil(size * kLargest));
  set_size_request(room, room);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
}

PulseDot::~PulseDot() { stop(); }

void PulseDot::on_map() {
  Gtk::DrawingArea::on_map();
  stepping_ = true;
  PulseClock::shared().join(*this);
}

void PulseDot::on_unmap() {
  stop();
  Gtk::DrawingArea::on_unmap();
}

void PulseDot::stop() {
  if (!stepping_) return;
  stepping_ = false;
  PulseClock::shared().leave(*this);
}

void PulseDot::showPhase(double elapsedMs) {
  elapsedMs_ = elapsedMs;
  queue_draw();
}

bool PulseDot::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const PulsePhase phase = PulsePhase::at(elapsedMs_);
  const double radius = size_ * phase.scale / 2;
  cr->arc(get_allocated_width() / 2.0, get_allocated_height() / 2.0, radius, 0, 2 * std::numbers::pi);
  cr->set_source_rgba(colour_.red() / 255.0, colour_.green() / 255.0, colour_.blue() / 255.0,
                      colour_.alphaPercent() / 100.0 * phase.opacity);
  cr->fill();
  return true;
}

}  // namespace app
