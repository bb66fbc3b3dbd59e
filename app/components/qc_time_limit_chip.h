#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/color.h>
#include <ui/icon.h>

#include <string>
#include <string_view>

#include "data/lab/time_limit_state.h"

namespace app {

// A load's time limit as a small rounded chip: a timer glyph and "72/90 min" (the elapsed
// minutes, or "—"), its unit in the chip's language and after its numbers in Arabic. Exceeded: filled red with white
// text, widget name qc-time-exceeded. Otherwise qc-time-ok, its text and border in the rule's colour (amber from four
// fifths of the limit, else teal) on a 14 % tint of it.
class QcTimeLimitChip : public Gtk::Box {
 public:
  QcTimeLimitChip(const TimeLimitState& state, std::string_view language);

  fw::ui::Color colour() const { return colour_; }
  Glib::ustring text() const { return label_.get_text(); }

  // The chip's text for `state` in `language`.
  static std::string textOf(const TimeLimitState& state, std::string_view language);

 private:
  fw::ui::Color colour_;
  fw::ui::Icon icon_;
  Gtk::Label label_;
};

}  // namespace app
