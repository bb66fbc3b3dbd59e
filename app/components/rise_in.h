#pragma once

#include <async/timer.h>
#include <gtkmm/eventbox.h>

#include <chrono>

namespace app {

// Shows its child hidden at first (transparent, 15 % of its height lower) and then moves
// it into place while fading it in, over 350 ms with an ease-out curve. The motion starts
// when the delay has passed, or with a zero delay right after the first frame that shows
// it. Removed before then, it never starts, and its timer goes with it.
class RiseIn : public Gtk::EventBox {
 public:
  static constexpr std::chrono::milliseconds kDuration{350};
  static constexpr double kShift = 0.15;

  RiseIn(Gtk::Widget& child, std::chrono::milliseconds delay);
  ~RiseIn() override;

  bool started() const { return ticking_; }
  bool waiting() const { return delay_.active(); }
  // 0 before the motion, 1 once it has ended.
  double progress() const { return progress_; }

 protected:
  void on_map() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void start();
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void stopTicking();

  std::chrono::milliseconds delayLength_;
  fw::Timer delay_;
  bool scheduled_ = false;
  bool ticking_ = false;
  guint tick_ = 0;
  gint64 startUs_ = -1;
  double progress_ = 0;
};

}  // namespace app
