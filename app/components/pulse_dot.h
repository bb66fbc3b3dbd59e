#pragma once

#include <gtkmm/drawingarea.h>
#include <ui/color.h>

namespace app {

// A filled circle that pulses for as long as it is on screen (see PulsePhase). Its room is
// the largest size of the pulse, so the layout around it never moves. Its timer is
// released when the dot is unmapped or destroyed.
class PulseDot : public Gtk::DrawingArea {
 public:
  static constexpr const char* kKey = "pulse-dot";

  PulseDot(double size, fw::ui::Color colour);
  ~PulseDot() override;

  bool animating() const { return step_.connected(); }
  // The phase drawn last, by its elapsed time since the first frame.
  double elapsedMs() const { return elapsedMs_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool onStep();
  void stop();

  double size_;
  fw::ui::Color colour_;
  sigc::connection step_;
  gint64 startUs_ = 0;
  double elapsedMs_ = 0;
};

}  // namespace app
