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

void PulseDot::on_map() {
  Gtk::DrawingArea::on_map();
  if (!tick_) {
    startUs_ = -1;
    tick_ = add_tick_callback(sigc::mem_fun(*this, &PulseDot::onTick));
  }
}

void PulseDot::on_unmap() {
  stop();
  Gtk::DrawingArea::on_unmap();
}

void PulseDot::stop() {
  if (tick_) remove_tick_callback(tick_);
  tick_ = 0;
}

bool PulseDot::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (startUs_ < 0) startUs_ = now;
  elapsedMs_ = static_cast<double>(now - startUs_) / 1000.0;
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
