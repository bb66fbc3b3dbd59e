#include "components/pulse_dot.h"

#include <async/animation_pace.h>
#include <glib.h>

#include <cmath>
#include <numbers>

#include "components/pulse_phase.h"

namespace app {

namespace {
constexpr double kLargest = 1.2;
}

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
  // The pace of the window rather than a frame at each tick of the display: the pulse
  // reads the same, a screen that shows dots stays idle, and dots beside a map's pulsing
  // markers paint in the same frames as those.
  fw::AnimationPace& pace = fw::AnimationPace::of(*this);
  steps_ = pace.join(sigc::mem_fun(*this, &PulseDot::step));
  pace_ = &pace;
}

void PulseDot::on_unmap() {
  stop();
  Gtk::DrawingArea::on_unmap();
}

void PulseDot::stop() {
  if (!stepping_) return;
  stepping_ = false;
  steps_.disconnect();
}

void PulseDot::step() {
  // Only the pace calls this, so it is alive.
  elapsedMs_ = static_cast<double>(pace_->stepUs() - pace_->startedUs()) / 1000.0;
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
