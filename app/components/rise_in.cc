#include "components/rise_in.h"

#include <algorithm>

namespace app {

namespace {
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
}  // namespace

RiseIn::RiseIn(Gtk::Widget& child, std::chrono::milliseconds delay) : delayLength_(delay) {
  set_visible_window(false);
  add(child);
  set_opacity(0);
}

RiseIn::~RiseIn() { stopTicking(); }

void RiseIn::on_map() {
  Gtk::EventBox::on_map();
  if (scheduled_) return;
  scheduled_ = true;
  if (delayLength_.count() > 0) {
    delay_ = fw::Timer::oneShot(delayLength_, [this] { start(); });
  } else {
    // The first tick comes with the first frame that shows us.
    start();
  }
}

void RiseIn::start() {
  if (ticking_) return;
  ticking_ = true;
  tick_ = add_tick_callback(sigc::mem_fun(*this, &RiseIn::onTick));
}

bool RiseIn::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (startUs_ < 0) startUs_ = now;
  const double t = std::clamp(static_cast<double>(now - startUs_) / 1000.0 / kDuration.count(), 0.0, 1.0);
  progress_ = easeOut(t);
  set_opacity(progress_);
  queue_draw();
  if (t < 1) return true;
  tick_ = 0;
  return false;
}

void RiseIn::stopTicking() {
  // A widget that its container destroyed has no GTK object left by the time its C++
  // side goes, and GTK dropped its tick callbacks with it.
  if (tick_ && gobj()) remove_tick_callback(tick_);
  tick_ = 0;
}

bool RiseIn::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  cr->translate(0, (1 - progress_) * kShift * get_allocated_height());
  const bool handled = Gtk::EventBox::on_draw(cr);
  cr->restore();
  return handled;
}

}  // namespace app
