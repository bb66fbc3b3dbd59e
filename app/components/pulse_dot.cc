#include "components/pulse_dot.h"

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

// A step a few times a second rather than a frame at each tick of the display: the
// pulse reads the same and a screen that shows one stays idle.
void PulseDot::on_map() {
  constexpr unsigned kStepMs = 100;  // as a map's pulsing markers
  Gtk::DrawingArea::on_map();
  if (!step_.connected()) {
    startUs_ = g_get_monotonic_time();
    step_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PulseDot::onStep), kStepMs);
  }
}

void PulseDot::on_unmap() {
  stop();
  Gtk::DrawingArea::on_unmap();
}

void PulseDot::stop() { step_.disconnect(); }

bool PulseDot::onStep() {
  elapsedMs_ = static_cast<double>(g_get_monotonic_time() - startUs_) / 1000.0;
  queue_draw();
  return true;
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
