#pragma once

#include <gtkmm/drawingarea.h>
#include <ui/color.h>

namespace app {

// A filled circle that pulses for as long as it is on screen (see PulsePhase). Its room is
// the largest size of the pulse, so the layout around it never moves. The frame clock is
// released when the dot is unmapped or destroyed.
class PulseDot : public Gtk::DrawingArea {
 public:
  static constexpr const char* kKey = "pulse-dot";

  PulseDot(double size, fw::ui::Color colour);
  ~PulseDot() override;

  bool animating() const { return tick_ != 0; }
  // The phase drawn last, by its elapsed time since the first frame.
  double elapsedMs() const { return elapsedMs_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void stop();

  double size_;
  fw::ui::Color colour_;
  guint tick_ = 0;
  gint64 startUs_ = -1;
  double elapsedMs_ = 0;
};

}  // namespace app
