#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/color.h>
#include <ui/icon.h>

#include "data/lab/time_limit_state.h"

namespace app {

// A load's time limit as a small rounded chip: a timer glyph and "72/90 min" (the elapsed
// minutes, or "—"), isolated left to right. Exceeded: filled red with white text, widget
// name qc-time-exceeded. Otherwise qc-time-ok, its text and border in the rule's colour
// (amber from four fifths of the limit, else teal) on a 14 % tint of it.
class QcTimeLimitChip : public Gtk::Box {
 public:
  QcTimeLimitChip(const TimeLimitState& state);

  fw::ui::Color colour() const { return colour_; }
  Glib::ustring text() const { return label_.get_text(); }

  // The chip's text for `state`.
  static std::string textOf(const TimeLimitState& state);

 private:
  fw::ui::Color colour_;
  fw::ui::Icon icon_;
  Gtk::Label label_;
};

}  // namespace app
