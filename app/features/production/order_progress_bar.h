#pragma once

#include <gtkmm/drawingarea.h>
#include <ui/color.h>

#include "data/production/order_progress.h"
#include "features/production/progress_motion.h"

namespace app {

// The colours of an order's progress, shared by the bar and its legend.
inline constexpr fw::ui::Color kProgressDelivered = fw::ui::Color::rgb(0x22C55E);
inline constexpr fw::ui::Color kProgressOnRoad = fw::ui::Color::rgb(0x14B8A6);
inline constexpr fw::ui::Color kProgressAtPlant = fw::ui::Color::rgb(0xF59E0B);
inline constexpr fw::ui::Color kProgressPlanned = fw::ui::Color::rgb(0x64748B);

// An order's volume as a stacked bar, 12 pixels high with rounded ends: delivered, on
// the road, at the plant and planned from the start edge, on an empty track for the
// rest. It grows in when first shown, slides to new progress, and carries a moving
// highlight on the on-road and at-plant segments while trucks load or drive (see
// ProgressMotion). It ticks on its frame clock while it grows or slides, steps the
// sweep alone on its window's pace of kSweepStepMs, shared by every bar of the window
// (so that the bars of a board draw in the same frame), stops when nothing moves, and
// only redraws itself. Widget name: order-progress-bar.
class OrderProgressBar : public Gtk::DrawingArea {
 public:
  static constexpr unsigned kSweepStepMs = ProgressMotion::kSweepStepUs / 1000;

  explicit OrderProgressBar(const OrderProgress& progress);
  ~OrderProgressBar() override;

  void setProgress(const OrderProgress& progress);

  const ProgressMotion& motion() const { return motion_; }
  // Whether it is moving on screen: on its frame clock or by sweep steps.
  bool ticking() const { return tick_ != 0 || stepping_; }
  // Whether it draws at every frame of its clock (growing or sliding).
  bool onEveryFrame() const { return tick_ != 0; }
  // Frames drawn by the tick callback or the sweep steps so far.
  int frames() const { return frames_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  // Drives the motion as it wants now: every frame, by sweep steps, or not at all.
  void drive();
  void stopTicking();
  void stopStepping();
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  // One sweep step; the bar leaves the pace once the sweep is over or gliding takes over.
  void onStep();

  ProgressMotion motion_;
  guint tick_ = 0;
  bool stepping_ = false;
  sigc::connection sweepStep_;
  int frames_ = 0;
};

}  // namespace app
