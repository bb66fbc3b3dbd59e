/*
 * Paints the bar from the state in motion_ and chooses what advances that state. Mapping the
 * widget or giving it new progress calls drive(), which picks frame ticks, sweep steps or nothing.
 * onTick() and onStep() advance motion_ and hand over through drive(); the two never run together,
 * and on_draw() only reads.
 */
#include "features/production/order_progress_bar.h"

#include <async/animation_pace.h>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr int kHeight = 12;
constexpr double kRadius = 6;

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, fw::ui::Color colour) {
  cr->set_source_rgba(colour.red() / 255.0, colour.green() / 255.0, colour.blue() / 255.0,
                      colour.alphaPercent() / 100.0);
}

// The radius shrinks with the box so that the corners fit: 200 by 12 gives 6 and half-circle ends,
// 8 by 12 gives 4.
void roundedBar(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
  const double r = std::min(kRadius, std::min(width, height) / 2);
  cr->begin_new_sub_path();
  cr->arc(width - r, r, r, -M_PI / 2, 0);
  cr->arc(width - r, height - r, r, 0, M_PI / 2);
  cr->arc(r, height - r, r, M_PI / 2, M_PI);
  cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace

OrderProgressBar::OrderProgressBar(const OrderProgress& progress) : motion_(progress) {
  set_name("order-progress-bar");
  set_size_request(-1, kHeight);
  set_hexpand(true);
  set_valign(Gtk::ALIGN_CENTER);
}

// Both callbacks use this object, and the base destructor can no longer reach the on_unmap()
// override, so they are stopped here.
OrderProgressBar::~OrderProgressBar() {
  stopTicking();
  stopStepping();
}

void OrderProgressBar::setProgress(const OrderProgress& progress) {
  motion_.setProgress(progress);
  drive();
  queue_draw();
}

void OrderProgressBar::on_map() {
  Gtk::DrawingArea::on_map();
  drive();
}

void OrderProgressBar::on_unmap() {
  stopTicking();
  stopStepping();
  Gtk::DrawingArea::on_unmap();
}

void OrderProgressBar::drive() {
  if (!get_mapped() || !motion_.animating()) return;
  if (motion_.gliding()) {
    stopStepping();
    if (tick_) return;
    tick_ = add_tick_callback(sigc::mem_fun(*this, &OrderProgressBar::onTick));
  } else if (!tick_ && !stepping_) {
    stepping_ = true;
    sweepStep_ = fw::AnimationPace::of(*this, kSweepStepMs).join([this] { onStep(); });
  }
}

void OrderProgressBar::stopTicking() {
  if (!tick_) return;
  remove_tick_callback(tick_);
  tick_ = 0;
}

void OrderProgressBar::stopStepping() {
  if (!stepping_) return;
  stepping_ = false;
  sweepStep_.disconnect();
}

bool OrderProgressBar::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  motion_.advance(clock->get_frame_time());
  ++frames_;
  queue_draw();
  if (motion_.gliding()) return true;
  // Growth and slide are over: the sweep, when it still runs, goes on by steps.
  tick_ = 0;
  // Needs tick_ cleared first, or drive() would take the tick for running and start no steps;
  // returning false then removes the callback.
  drive();
  return false;
}

void OrderProgressBar::onStep() {
  // The same microsecond time base as the frame time in onTick(), so motion_ keeps one timeline
  // across a handover.
  motion_.advance(g_get_monotonic_time());
  ++frames_;
  queue_draw();
  if (!motion_.gliding() && motion_.animating()) return;
  stopStepping();
  drive();
}

bool OrderProgressBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  const double height = std::min(get_allocated_height(), kHeight);
  cr->translate(0, (get_allocated_height() - height) / 2);
  roundedBar(cr, width, height);
  // Keeps the rounded path for the track's fill and clips the square-cornered segments to it.
  cr->clip_preserve();
  cr->set_source_rgba(0.886, 0.910, 0.941, 1);  // the empty track
  cr->fill();
  const bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
  const std::array<double, 4> values = motion_.shown();
  const std::array<fw::ui::Color, 4> colours = {kProgressDelivered, kProgressOnRoad, kProgressAtPlant,
                                                kProgressPlanned};
  double at = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Value 3 on scale 12, width 200 and growth 0.5 gives 25 pixels, starting at 0, or at 175
    // right to left. A negative value counts as 0 and takes no room.
    const double w = std::max(0.0, values[i]) / motion_.scale() * width * motion_.growth();
    if (w <= 0) continue;
    const double x = rtl ? width - at - w : at;
    cr->rectangle(x, 0, w, height);
    setColour(cr, colours[i]);
    cr->fill();
    const bool highlighted = (i == 1 || i == 2) && motion_.sweeping();
    if (highlighted) {
      // The light band's ends at 3v - 2 and 3v - 1 on the segment's own axis (-1 the
      // start edge, +1 the end edge).
      const double v = motion_.sweep();
      auto axis = [&](double u) { return x + (u + 1) / 2 * w; };
      // At v = 0.5 the band runs from -0.5 to 0.5, so from 25 to 75 on a segment 100 wide at x =
      // 0; at 0 and 1 it lies outside the segment.
      auto band = Cairo::LinearGradient::create(axis(3 * v - 2), 0, axis(3 * v - 1), 0);
      band->add_color_stop_rgba(0, 1, 1, 1, 0);
      band->add_color_stop_rgba(0.5, 1, 1, 1, 0.45);
      band->add_color_stop_rgba(1, 1, 1, 1, 0);
      cr->rectangle(x, 0, w, height);
      cr->set_source(band);
      cr->fill();
    }
    at += w;
  }
  return true;
}

}  // namespace app
