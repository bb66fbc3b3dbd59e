#pragma once

#include <async/animation_pace.h>
#include <gtkmm/drawingarea.h>
#include <sigc++/connection.h>
#include <ui/color.h>

namespace app {

// A filled circle that pulses for as long as it is on screen (see PulsePhase). Its room is
// the largest size of the pulse, so the layout around it never moves. Every dot on screen
// steps on its window's pulse pace (fw::AnimationPace), in phase with the others, so that a list of them wakes the
// main loop and draws once a step rather than once a dot; a dot leaves the timer when it
// is unmapped or destroyed, and the timer stops with the last one.
class PulseDot : public Gtk::DrawingArea {
 public:
  static constexpr const char* kKey = "pulse-dot";

  PulseDot(double size, fw::ui::Color colour);
  ~PulseDot() override;

  bool animating() const { return stepping_; }
  // The phase drawn last, by its elapsed time on the shared timer.
  double elapsedMs() const { return elapsedMs_; }

 protected:
  void on_map() override;
  void on_unmap() override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  void step();
  void stop();

  double size_;
  fw::ui::Color colour_;
  bool stepping_ = false;
  sigc::connection steps_;
  const fw::AnimationPace* pace_ = nullptr;  // the one `steps_` joined
  double elapsedMs_ = 0;
};

}  // namespace app
